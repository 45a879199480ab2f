#include "heartbeat_message_receiver.h"

#include <QByteArray>
#include <QHostAddress>

#include "common/kyb_ip_address.h"

namespace heartbeat {

HeartBeatMessageReceiver::HeartBeatMessageReceiver(playerfailover::InterfaceSource interfaces, quint16 port,
                                                   QObject* parent)
    : QObject(parent), interfaces_(std::move(interfaces)), port_(port), socket_(new QUdpSocket(this)) {}

HeartBeatMessageReceiver::~HeartBeatMessageReceiver() {
    disconnect(socket_, &QUdpSocket::readyRead, this, &HeartBeatMessageReceiver::receiveDataFromSocket);
    socket_->abort();
    socket_->close();
}

void HeartBeatMessageReceiver::createHeartBeatReceiver() {
    const playerfailover::KYBIPAddress address = interfaces_ ? playerfailover::KYBIPAddress(interfaces_)
                                                             : playerfailover::KYBIPAddress();
    const uint32_t ip = address.getIP();
    // Without an address the receiver stays deaf until it is rebuilt after
    // an address change.
    if (ip == 0) return;
    const QHostAddress own(ip);
    qInfo(" createHeartBeatReceiver IP [%s]", qPrintable(own.toString()));
    connect(socket_, &QUdpSocket::readyRead, this, &HeartBeatMessageReceiver::receiveDataFromSocket,
            Qt::UniqueConnection);
    if (!socket_->bind(own, port_, QAbstractSocket::ReuseAddressHint))
        qInfo("Binding failed, Error: %s", qPrintable(socket_->errorString()));
}

void HeartBeatMessageReceiver::receiveDataFromSocket() {
    while (socket_->hasPendingDatagrams()) {
        const qint64 size = socket_->pendingDatagramSize();
        QByteArray datagram(qMax<qint64>(size, 0), '\0');
        QHostAddress sender;
        const qint64 read = socket_->readDatagram(datagram.data(), datagram.size(), &sender);
        if (read < 0) break;
        datagram.truncate(read);
        emit notifyMessageReceived(heartBeatKeyFromDatagram(datagram), sender.toIPv4Address());
    }
}

}  // namespace heartbeat
