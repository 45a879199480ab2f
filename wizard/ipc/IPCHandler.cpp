#include "IPCHandler.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <chrono>

#include "command_payloads.h"
#include "common/wizard_link_header.h"

namespace {

// Every command draws its own id, where nobody outside can guess it: a
// device echoes the id unchanged, and only an answer with the waiting
// command's id ends it, wherever the datagram came from. A count up from
// one drawn start would give the next ids to anyone who saw one (a device
// of an earlier run, a listener on the segment). 0 is the id of the
// service's port notices.
int32_t drawSeqId() {
    int32_t id = 0;
    while (id == 0) id = int32_t(QRandomGenerator::system()->generate());
    return id;
}

// The id the next queued command takes, drawn ahead so it can be told.
std::atomic<int32_t> seqId{drawSeqId()};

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
    for (auto it = queue_.crbegin(); it != queue_.crend(); ++it) {
        if (it->ip != command.ip) continue;
        if (it->functionId == command.functionId && it->payload == command.payload) return;
        break;
    }
    command.seqId = seqId.exchange(drawSeqId());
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
    logHeldAnswers();
    QMutexLocker lock(&mutex_);
    if (queue_.isEmpty()) return;
    // The first command of every device, the devices in the order of their
    // first queued command: a silent device holds up only its own.
    QList<int> heads;
    QList<SocketMessageFormatCommand> givenUp;
    for (const SocketMessageFormatCommand& c : std::as_const(queue_)) {
        if (heads.contains(c.ip)) continue;
        heads << c.ip;
        int& retries = retries_[c.ip];
        if (retries > kMaxRetries) {
            givenUp << c;
            continue;
        }
        // A failed send is logged by the socket and still counts: the
        // command stays queued and is tried again at the next tick.
        ++retries;
        if (!c.payload.isEmpty()) socket_.sendDataToSocket(c);
    }
    for (const SocketMessageFormatCommand& head : std::as_const(givenUp)) {
        qWarning("Kyb [%s] not responding for Function ID[%x] Seq ID[%d]", qPrintable(dotted(head.ip)),
                 unsigned(head.functionId), int(head.seqId));
        queue_.removeIf([&](const SocketMessageFormatCommand& c) { return c.ip == head.ip; });
        retries_[head.ip] = 0;
    }
    lock.unlock();
    for (const SocketMessageFormatCommand& head : std::as_const(givenUp)) emit KYBNotResponding(head.ip);
}

namespace {

QString senderName(quint32 source) {
    return source == logger::LineThrottle::kOtherSources ? QStringLiteral("other senders") : dotted(int(source));
}

}  // namespace

void IPCHandler::logAnswer(const SocketMessageFormatResponse& r, int device) {
    int kind = 4;
    if (device != 0)
        kind = 0;
    else if (r.seqId == 0 && r.functionId == wizard::SecondPortConnected)
        kind = 1;
    else if (r.seqId == 0 && r.functionId == wizard::SecondPortDisconnected)
        kind = 2;
    else if (r.seqId == 0 && r.functionId == wizard::ManageSecondaryEdid)
        kind = 3;
    // An answer is named by the device whose command it echoes; anything
    // else states any address it likes, so only the devices this link
    // commands keep their own line, and every other address shares one.
    quint32 source = logger::LineThrottle::kOtherSources;
    if (device != 0)
        source = quint32(device);
    else if (retries_.contains(r.ip))
        source = quint32(r.ip);
    const auto line = answerLines_[size_t(kind)].note(source, logger::LineThrottle::Clock::now());
    if (line.count == 0) return;
    const QString from = source == logger::LineThrottle::kOtherSources
                             ? QStringLiteral("other senders, the latest ") + dotted(r.ip)
                             : dotted(int(source));
    if (line.count == 1)
        qInfo("Received P2P Message from [%s] Function ID[%x] Seq ID[%d]", qPrintable(from), unsigned(r.functionId),
              int(r.seqId));
    else
        qInfo("Received P2P Message from [%s] Function ID[%x] Seq ID[%d] (%d of its kind since the last line)",
              qPrintable(from), unsigned(r.functionId), int(r.seqId), line.count);
}

void IPCHandler::logHeldAnswers() {
    static constexpr const char* kKinds[] = {"answers", "port connected notices", "port disconnected notices",
                                             "display notices", "other answers"};
    for (size_t kind = 0; kind < answerLines_.size(); ++kind)
        for (const auto& line : answerLines_[kind].due())
            qInfo("Received P2P Message from [%s]: %d more %s since the last line", qPrintable(senderName(line.source)),
                  line.count, kKinds[kind]);
}

void IPCHandler::ReceiveMessage(const SocketMessageFormatResponse& r) {
    QMutexLocker lock(&mutex_);
    // The waiting command the answer echoes: its random id is what nobody
    // else can know. Whatever address the answer comes from or states, it
    // is the device the command went to (a device with a second address
    // answers from and states that one).
    auto head = queue_.end();
    QList<int> heads;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (heads.contains(it->ip)) continue;
        heads << it->ip;
        if (it->seqId == r.seqId && it->functionId == r.functionId) {
            head = it;
            break;
        }
    }
    const bool matched = head != queue_.end();
    logAnswer(r, matched ? head->ip : 0);
    if (!matched) return;
    const SocketMessageFormatCommand taken = *head;
    const int ip = taken.ip;
    if (r.status == 0) {
        // Refused: sending it again changes nothing, and the device's later
        // commands build on it.
        qWarning("Kyb [%s] refused Function ID[%x] Seq ID[%d]", qPrintable(dotted(ip)), unsigned(r.functionId),
                 int(r.seqId));
        queue_.removeIf([&](const SocketMessageFormatCommand& c) { return c.ip == ip; });
        retries_[ip] = 0;
        lock.unlock();
        emit KYBRefused(ip, r.functionId, taken.payload);
        return;
    }
    queue_.erase(head);
    retries_[ip] = 0;
    // The address it states is only said: whether the device is followed
    // there is the wizard's to decide (follow()).
    const int answeredAs = r.ip != 0 ? r.ip : ip;
    lock.unlock();
    emit commandTaken(taken, answeredAs);
}

void IPCHandler::follow(int from, int to) {
    QMutexLocker lock(&mutex_);
    for (SocketMessageFormatCommand& c : queue_)
        if (c.ip == from) c.ip = to;
    if (retries_.contains(from)) retries_[to] = retries_.take(from);
}

void IPCHandler::clearIPCQueue() {
    qInfo("Config Tool will send now all the message in queue");
    timer_->stop();
    timer_->start(kFlushInterval, [this] { sendAllMessageFromQueue(); });
}

void IPCHandler::sendAllMessageFromQueue() {
    logHeldAnswers();
    QMutexLocker lock(&mutex_);
    for (const SocketMessageFormatCommand& c : std::as_const(queue_)) socket_.sendDataToSocket(c);
}

void IPCHandler::pubClearP2POnStartover() {
    QMutexLocker lock(&mutex_);
    if (queue_.isEmpty()) return;
    timer_->stop();
    queue_.clear();
    retries_.clear();
}

void IPCHandler::dropCommandsOf(const QList<uint32_t>& ips) {
    QMutexLocker lock(&mutex_);
    queue_.removeIf([&](const SocketMessageFormatCommand& c) { return ips.contains(uint32_t(c.ip)); });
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
    return queue_.isEmpty() ? 0 : retries_.value(queue_.front().ip);
}

bool IPCHandler::isTicking() const { return timer_->isActive(); }

std::chrono::milliseconds IPCHandler::tickInterval() const { return timer_->interval(); }
