#include "UDPSocket.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>

namespace ipc {

UDPSocket::UDPSocket(QObject* parent, quint16 receivePort, quint16 sendPort)
    : QObject(parent),
      sendSocket_(new QUdpSocket(this)),
      receiveSocket_(new QUdpSocket(this)),
      replyTimer_(new QTimer(this)),
      sendPort_(sendPort) {
    // Loopback only: asking the system for a proxy at the bind would start a
    // thread and load the proxy library before the first paint, for nothing.
    sendSocket_->setProxy(QNetworkProxy::NoProxy);
    receiveSocket_->setProxy(QNetworkProxy::NoProxy);
    // No address sharing: another local user binding the port beside it
    // would take the service's answers and notices.
    bound_ = receiveSocket_->bind(QHostAddress::LocalHost, receivePort, QUdpSocket::DontShareAddress);
    if (!bound_) qWarning("Loopback socket not bound on port %u", unsigned(receivePort));
    replyTimer_->setInterval(1000);
    connect(receiveSocket_, &QUdpSocket::readyRead, this, &UDPSocket::receiveDataFromSocket);
    connect(replyTimer_, &QTimer::timeout, this, &UDPSocket::timerExpired);
}

UDPSocket::~UDPSocket() {
    if (replyTimer_->isActive()) replyTimer_->stop();
}

quint16 UDPSocket::receivePort() const { return receiveSocket_->localPort(); }

bool UDPSocket::replyTimerActive() const { return replyTimer_->isActive(); }

void UDPSocket::sendDataToSocket(SocketMessageFormatCommand data) {
    const QByteArray datagram = loopback::packCommand(data.command, data.payload, data.size);
    if (sendSocket_->writeDatagram(datagram, QHostAddress::LocalHost, sendPort_) != datagram.size()) {
        qCritical("Message Not send error");
        return;
    }
    replyTimer_->start();
}

void UDPSocket::receiveDataFromSocket() {
    while (receiveSocket_->hasPendingDatagrams()) {
        if (replyTimer_->isActive()) replyTimer_->stop();
        // The datagram owns the bytes; the record points into them until
        // the emission returns.
        const QNetworkDatagram datagram = receiveSocket_->receiveDatagram();
        if (!datagram.isValid()) break;
        if (!datagram.senderAddress().isLoopback()) {
            qWarning("Loopback datagram from %s dropped", qPrintable(datagram.senderAddress().toString()));
            continue;
        }
        const QByteArray bytes = datagram.data();
        SocketMessageFormatResponse record;
        const auto fault = loopback::parseReplyDatagram(bytes.constData(), bytes.size(), record);
        if (fault != loopback::DatagramFault::None) {
            qWarning("Loopback reply of %lld bytes dropped: %s", static_cast<long long>(bytes.size()),
                     loopback::describe(fault));
            continue;
        }
        emit notifyMessageReceived(record);
    }
}

}  // namespace ipc
