#include "heartbeat_message_receiver.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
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
    if (!retrying_) qInfo(" createHeartBeatReceiver IP [%s]", qPrintable(own.toString()));
    connect(socket_, &QUdpSocket::readyRead, this, &HeartBeatMessageReceiver::receiveDataFromSocket,
            Qt::UniqueConnection);
    // No address reuse: another user's socket could bind beside this one
    // and be handed the partner's heartbeats.
    if (!socket_->bind(own, port_, QAbstractSocket::DontShareAddress)) {
        // Another local user holding the port (at the start, or while the
        // receiver was rebuilt) must not leave the partner unheard for good
        // once it lets go: tried again every 2 s, said once.
        if (!retrying_)
            qWarning("Binding failed, Error: %s; tried again every 2 s", qPrintable(socket_->errorString()));
        retrying_ = true;
        socket_->abort();
        QTimer::singleShot(kBindRetry, this, &HeartBeatMessageReceiver::createHeartBeatReceiver);
        return;
    }
    if (retrying_) qWarning("Heartbeat port %u bound at [%s]", unsigned(port_), qPrintable(own.toString()));
    retrying_ = false;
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
