#include "UDPSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QUdpSocket>
#include <QtGlobal>

#include "settings_write_pass.h"

namespace ipc {

UDPSocket::UDPSocket(QObject* parent, quint16 receivePort, quint16 sendPort)
    : QObject(parent), receiveSocket_(new QUdpSocket(this)), sendPort_(sendPort) {
    qRegisterMetaType<SocketMessageFormatCommand>("SocketMessageFormatCommand");
    // No address sharing: a second process on the port would see commands.
    bound_ = receiveSocket_->bind(QHostAddress(QHostAddress::LocalHost), receivePort,
                                  QAbstractSocket::DontShareAddress);
    if (!bound_) {
        qCritical("Loopback port %u not bound: %s; no commands will arrive", unsigned(receivePort),
                  qPrintable(receiveSocket_->errorString()));
    }
    connect(receiveSocket_, &QUdpSocket::readyRead, this, &UDPSocket::receiveDataFromSocket);
    sendFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sendFd_ < 0) qCritical("Loopback send socket not created");
}

UDPSocket::~UDPSocket() {
    if (sendFd_ >= 0) ::close(sendFd_);
}

void UDPSocket::receiveDataFromSocket() {
    // A share per pass, in count and time: under a flood the main thread's
    // loop gets its turn (a stop, the watchdog's re-arm) between passes.
    // What a pass leaves keeps the socket readable, and its notifier calls
    // again in the loop's next turn, but only after a pass that read: each
    // pass reads at least one datagram, and nothing else reads the socket.
    QElapsedTimer pass;
    pass.start();
    // The settings files the commands change are written once, at its end,
    // and the answers that wait for those writes go then.
    dataB::SettingsWritePass writes;
    for (int turn = 0; turn < kDatagramsPerPass && (turn == 0 || pass.elapsed() < passMilliseconds_); ++turn) {
        if (!receiveSocket_->hasPendingDatagrams()) return;
        const qint64 pending = receiveSocket_->pendingDatagramSize();
        QHostAddress from;
        if (pending < 0 || pending > loopback::kMaxCommandDatagram) {
            // Read one byte past the limit: enough to know it is too long.
            QByteArray head(loopback::kMaxCommandDatagram + 1, '\0');
            const qint64 got = receiveSocket_->readDatagram(head.data(), head.size(), &from);
            if (got < 0) return;
            if (const int count = faultLines_[size_t(loopback::DatagramFault::TooLong)].note())
                qWarning("Loopback datagram dropped: %s (%d since the last such line)",
                         loopback::describe(loopback::DatagramFault::TooLong), count);
            continue;
        }
        QByteArray datagram(qsizetype(pending), '\0');
        const qint64 got = receiveSocket_->readDatagram(datagram.data(), datagram.size(), &from);
        if (got < 0) return;
        datagram.truncate(qsizetype(got));
        if (from != QHostAddress(QHostAddress::LocalHost)) {
            if (const int count = foreignLines_.note())
                qWarning("Loopback datagram from %s dropped (%d since the last such line)", qPrintable(from.toString()),
                         count);
            continue;
        }
        handleDatagram(datagram, from.toString());
    }
}

void UDPSocket::handleDatagram(const QByteArray& datagram, const QString&) {
    SocketMessageFormatCommand command;
    const auto fault = loopback::parseCommandDatagram(datagram.constData(), datagram.size(), command);
    if (fault != loopback::DatagramFault::None) {
        if (const int count = faultLines_[size_t(fault)].note())
            qWarning("Loopback datagram of %d bytes dropped: %s (%d since the last such line)", int(datagram.size()),
                     loopback::describe(fault), count);
        return;
    }
    // The dispatcher runs inside this call; the payload lives until it returns.
    emit notifyMessageReceived(command);
}

void UDPSocket::sendDataToSocket(QByteArray data) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sendPort_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ssize_t sent = -1;
    {
        std::lock_guard lock(sendMutex_);
        if (sendFd_ >= 0)
            sent = ::sendto(sendFd_, data.constData(), size_t(data.size()), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    if (sent < 0) qCritical("Message Not send error");
}

}  // namespace ipc
