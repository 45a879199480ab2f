#include "heartbeat_message_receiver.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <chrono>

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
    // No address reuse: another user's socket could bind beside this one
    // and be handed the partner's heartbeats.
    if (!socket_->bind(own, port_, QAbstractSocket::DontShareAddress)) {
        qInfo("Binding failed, Error: %s", qPrintable(socket_->errorString()));
        return;
    }
    ownIp_ = ip;
    subnetAt_ = -1;
}

quint32 HeartBeatMessageReceiver::heardMask(quint32 from, int interfaceIndex) {
    if (from == 0 || interfaceIndex <= 0) return 0;
    // Looked up at most once a second (a mask change is followed): a flood
    // of datagrams must not ask the system for each one.
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (subnetAt_ < 0 || now - subnetAt_ >= 1000) {
        subnetAt_ = now;
        subnet_ = playersSubnet(ownIp_);
    }
    return subnet_.heard(from, interfaceIndex);
}

void HeartBeatMessageReceiver::receiveDataFromSocket() {
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        if (!datagram.isValid()) break;
        const quint32 from = datagram.senderAddress().toIPv4Address();
        emit notifyMessageReceived(heartBeatKeyFromDatagram(datagram.data()), from,
                                   heardMask(from, int(datagram.interfaceIndex())));
    }
}

}  // namespace heartbeat
