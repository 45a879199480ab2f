#include "IPCHandler.h"

#include <QHostAddress>
#include <atomic>

#include "command_payloads.h"
#include "common/wizard_link_header.h"

namespace {

// One counter for the whole process: it carries on across handlers, so an
// answer to an earlier run's command never matches a new one.
std::atomic<int32_t> seqId{0};

QString dotted(int ip) { return QHostAddress(quint32(ip)).toString(); }

}  // namespace

IPCHandler::IPCHandler(QObject* parent) : QObject(parent), timer_(wizardtime::timers().makeTicker()) {
    connect(&socket_, &ipc::UDPSocket::notifyMessageReceived, this, &IPCHandler::ReceiveMessage);
    timer_->start(kResendInterval, [this] { sendMessage(); });
}

IPCHandler::~IPCHandler() {
    timer_->stop();
    disconnect(&socket_, nullptr, this, nullptr);
    QMutexLocker lock(&mutex_);
    queue_.clear();
}

int32_t IPCHandler::nextSeqId() { return seqId.load(); }

void IPCHandler::AddMessage(SocketMessageFormatCommand command) {
    QMutexLocker lock(&mutex_);
    command.seqId = seqId.fetch_add(1);
    queue_.append(std::move(command));
}

void IPCHandler::queue(int ip, int32_t functionId, QByteArray payload) {
    SocketMessageFormatCommand c;
    c.ip = ip;
    c.functionId = functionId;
    c.size = int32_t(payload.size());
    c.payload = std::move(payload);
    AddMessage(std::move(c));
}

void IPCHandler::sendMessageToManageKYBHDMIPort(int ip, PortType port) {
    queue(ip, wizard::ManageHDMIPort, pairing::int32Payload(port));
}

void IPCHandler::sendMessageToManageEdid(int ip, const QString& displayId, EdidType type) {
    const int32_t id = type == PRIMARY_EDID ? wizard::ManagePrimaryEdid : wizard::ManageSecondaryEdid;
    queue(ip, id, pairing::displayIdPayload(displayId));
}

void IPCHandler::sendMessageToUpdateState(int ip, QELD_STATE state) {
    qInfo("state sending to ip [%s] [%d]", qPrintable(dotted(ip)), int(state));
    queue(ip, wizard::UpdateConfigToolState, pairing::int32Payload(state));
}

void IPCHandler::sendMessageToCheckCompatiblity(int ip, QELD_STATE state) {
    qInfo("START");
    qInfo("state sending to ip [%s] [%d]", qPrintable(dotted(ip)), int(state));
    queue(ip, wizard::CheckCompatiblity, pairing::int32Payload(state));
    qInfo("END");
}

void IPCHandler::SendKybPairTableMessageToService(int ip, const QList<PairedInfoStruct>& pairs) {
    if (pairs.isEmpty()) return;
    queue(ip, wizard::ManagePairedInfo, pairing::pairTablePayload(pairs));
}

void IPCHandler::sendMessage() {
    QMutexLocker lock(&mutex_);
    if (queue_.isEmpty()) return;
    if (retries_ > kMaxRetries) {
        const SocketMessageFormatCommand head = queue_.front();
        qWarning("Kyb [%s] not responding for Function ID[%x] Seq ID[%d]", qPrintable(dotted(head.ip)),
                 unsigned(head.functionId), int(head.seqId));
        timer_->stop();
        queue_.clear();
        lock.unlock();
        emit KYBNotResponding(head.ip);
        return;
    }
    // A failed send is logged by the socket and still counts: the head stays
    // queued and is tried again at the next tick.
    ++retries_;
    const SocketMessageFormatCommand& head = queue_.front();
    if (!head.payload.isEmpty()) socket_.sendDataToSocket(head);
}

void IPCHandler::ReceiveMessage(const SocketMessageFormatResponse& r) {
    qInfo("Received P2P Message from [%s] Function ID[%x] Seq ID[%d]", qPrintable(dotted(r.ip)),
          unsigned(r.functionId), int(r.seqId));
    QMutexLocker lock(&mutex_);
    if (queue_.isEmpty()) return;
    const SocketMessageFormatCommand& head = queue_.front();
    // The address the device states inside its answer, as the devices speak it.
    if (head.functionId == r.functionId && head.ip == r.ip && head.seqId == r.seqId) {
        queue_.removeFirst();
        retries_ = 0;
    }
}

void IPCHandler::clearIPCQueue() {
    qInfo("Config Tool will send now all the message in queue");
    timer_->stop();
    timer_->start(kFlushInterval, [this] { sendAllMessageFromQueue(); });
}

void IPCHandler::sendAllMessageFromQueue() {
    QMutexLocker lock(&mutex_);
    for (const SocketMessageFormatCommand& c : std::as_const(queue_)) socket_.sendDataToSocket(c);
}

void IPCHandler::pubClearP2POnStartover() {
    QMutexLocker lock(&mutex_);
    if (queue_.isEmpty()) return;
    timer_->stop();
    queue_.clear();
}

int IPCHandler::dropCommandsExcept(const QList<int>& ips) {
    QMutexLocker lock(&mutex_);
    if (queue_.isEmpty()) return 0;
    const int32_t headSeq = queue_.front().seqId;
    const auto dropped = queue_.removeIf([&](const SocketMessageFormatCommand& c) { return !ips.contains(c.ip); });
    // A new head starts its own count of sends.
    if (queue_.isEmpty() || queue_.front().seqId != headSeq) retries_ = 0;
    if (dropped > 0) qInfo("%d queued command(s) to devices outside this configuration dropped", int(dropped));
    return int(dropped);
}

void IPCHandler::shutDown() {
    timer_->stop();
    socket_.close();
    QMutexLocker lock(&mutex_);
    queue_.clear();
}

QList<SocketMessageFormatCommand> IPCHandler::queuedCommands() const {
    QMutexLocker lock(&mutex_);
    return queue_;
}

int IPCHandler::retryCount() const {
    QMutexLocker lock(&mutex_);
    return retries_;
}

bool IPCHandler::isTicking() const { return timer_->isActive(); }

std::chrono::milliseconds IPCHandler::tickInterval() const { return timer_->interval(); }
