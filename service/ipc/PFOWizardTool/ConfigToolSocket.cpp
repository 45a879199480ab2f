#include "ConfigToolSocket.h"

#include <QThread>
#include <QUdpSocket>
#include <QtGlobal>

#include "common/kyb_ip_address.h"

namespace ipc {

ConfigToolSocket::ConfigToolSocket(quint16 receivePort, quint16 wizardPort)
    : receivePort_(receivePort), wizardPort_(wizardPort) {
    qRegisterMetaType<ConfigSocketMessageFormatCommand>("ConfigSocketMessageFormatCommand");
    qRegisterMetaType<ConfigSocketMessageFormatResponse>("ConfigSocketMessageFormatResponse");
}

ConfigToolSocket::~ConfigToolSocket() {
    delete receiveSocket_;
    delete sendSocket_;
}

void ConfigToolSocket::initiateSocket() {
    // Made here, so both sockets belong to the wizard-link thread.
    sendSocket_ = new QUdpSocket(this);
    receiveSocket_ = new QUdpSocket(this);
    if (!receiveSocket_->bind(QHostAddress(QHostAddress::AnyIPv4), receivePort_))
        qCritical("Wizard port %u not bound: %s", unsigned(receivePort_), qPrintable(receiveSocket_->errorString()));
    wizardAddress_ = QHostAddress(QHostAddress::AnyIPv4);
    connect(receiveSocket_, &QUdpSocket::readyRead, this, &ConfigToolSocket::receiveDataFromSocket);
}

void ConfigToolSocket::receiveDataFromSocket() {
    if (!receiveSocket_) return;
    // A share per pass: a flood leaves the thread's loop its turn (the
    // answers of other threads, the stop). What a pass leaves keeps the
    // socket readable, and its notifier calls again in the loop's next turn,
    // but only after a pass that read: nothing else reads the socket.
    for (int turn = 0; turn < kDatagramsPerPass; ++turn) {
        if (!receiveSocket_->hasPendingDatagrams()) return;
        const qint64 pending = receiveSocket_->pendingDatagramSize();
        QByteArray datagram(qsizetype(qMax<qint64>(pending, 0)), '\0');
        QHostAddress from;
        quint16 port = 0;
        const qint64 got = receiveSocket_->readDatagram(datagram.data(), datagram.size(), &from, &port);
        if (got < 0) return;
        datagram.truncate(qsizetype(got));
        bool ipv4 = false;
        const quint32 sender = from.toIPv4Address(&ipv4);
        if (!ipv4 || sender == 0) {
            if (const int count = notIpv4Lines_.note())
                qWarning("Wizard datagram from %s dropped (%d since the last such line)", qPrintable(from.toString()),
                         count);
            continue;
        }
        ConfigSocketMessageFormatCommand command;
        const auto fault = wizard::parseCommandDatagram(datagram.constData(), datagram.size(), command);
        if (fault != wizard::DatagramFault::None) {
            if (const int count = faultLines_[size_t(fault)].note())
                qWarning("Wizard datagram of %d bytes from %s dropped: %s (%d since the last such line)",
                         int(datagram.size()), qPrintable(from.toString()), wizard::describe(fault), count);
            continue;
        }
        const auto now = wizard::SenderRateLimit::Clock::now();
        const auto verdict = rateLimit_.allow(sender, now);
        if (!verdict) {
            // Named: the sender refused most often since the last line, not
            // whichever was refused at the moment the line fell due.
            if (rateLines_.note(now)) {
                const auto refused = rateLimit_.takeRefusedBySender();
                qWarning("Wizard commands from %s dropped: %d over the rate limit since the last such line (%d "
                         "from %d%s senders in all)",
                         qPrintable(QHostAddress(refused.most).toString()), refused.mostCount, refused.total,
                         refused.senders, refused.more ? " or more" : "");
            }
            continue;
        }
        wizardAddress_ = QHostAddress(sender);
        command.address = int32_t(sender);
        command.light = verdict.light;
        qInfo("Receiving P2P Message ID[%x] Seq ID[%d] DataSize[%d]", unsigned(command.functionId),
              int(command.sequenceId), int(command.size));
        if (const char* what = wizard::drasticAction(command))
            qWarning("Wizard command %x from %s port %u: %s", unsigned(command.functionId),
                     qPrintable(from.toString()), unsigned(port), what);
        // The dispatch and its answer run inside this call.
        emit notifyMessageReceived(command);
    }
}

void ConfigToolSocket::sendDataToSocket(ConfigSocketMessageFormatResponse response) {
    if (QThread::currentThread() == thread()) {
        sendOnOwnThread(response);
        return;
    }
    // The caller frees its payload on return: carry a copy.
    const int32_t size = response.payload && response.size > 0 ? response.size : 0;
    QByteArray payload(response.payload, size);
    QMetaObject::invokeMethod(
        this,
        [this, response, payload] {
            ConfigSocketMessageFormatResponse copy = response;
            copy.size = int32_t(payload.size());
            copy.payload = payload.isEmpty() ? nullptr : payload.constData();
            sendOnOwnThread(copy);
        },
        Qt::QueuedConnection);
}

void ConfigToolSocket::sendOnOwnThread(const ConfigSocketMessageFormatResponse& response) {
    bool ipv4 = false;
    const quint32 to = wizardAddress_.toIPv4Address(&ipv4);
    if (!ipv4 || to == 0 || !sendSocket_) {
        qWarning("Config Tool IP Not Found");
        return;
    }
    const QByteArray datagram = wizard::packAnswer(playerfailover::KYBIPAddress().getIP(), response);
    if (sendSocket_->writeDatagram(datagram, wizardAddress_, wizardPort_) == -1)
        qCritical("Message Not send error");
}

}  // namespace ipc
