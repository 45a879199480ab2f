/*
 * Runs a blocking loop that sends the key to the listed peers once a cycle and sleeps on a
 * condition variable in between. The setters change the list, key and send flag under the mutex;
 * the loop copies them when a cycle begins, so a later change counts from the next one. The socket
 * and the bound address belong to the loop's thread and take no lock.
 */
#include "heartbeat_message_sender.h"

#include <QMutexLocker>

#include "common/kyb_ip_address.h"
#include "players_subnet.h"

namespace heartbeat {

HeartBeatMessageSender::HeartBeatMessageSender(std::chrono::milliseconds interval, quint16 port,
                                               playerfailover::InterfaceSource interfaces, QObject* parent)
    : QObject(parent),
      interval_(interval),
      port_(port),
      interfaces_(std::move(interfaces)),
      socket_(new QUdpSocket(this)) {}

void HeartBeatMessageSender::bindToOwnAddress() {
    const playerfailover::KYBIPAddress address = interfaces_ ? playerfailover::KYBIPAddress(interfaces_)
                                                              : playerfailover::KYBIPAddress();
    const uint32_t ip = address.getIP();
    if (ip == boundIp_) return;
    socket_->abort();
    // Cleared before the bind, so that after a failure the address still differs from boundIp_ and
    // the next sending cycle tries again.
    boundIp_ = 0;
    // Without an address nothing reaches a peer anyway.
    if (ip == 0) return;
    if (!socket_->bind(QHostAddress(ip), 0)) {
        if (failedIp_ != ip)
            qWarning("Heartbeat sender not bound to [%s]: %s", qPrintable(QHostAddress(ip).toString()),
                     qPrintable(socket_->errorString()));
        failedIp_ = ip;
        socket_->abort();
        return;
    }
    failedIp_ = 0;
    boundIp_ = ip;
    qInfo("Heartbeats leave from [%s]", qPrintable(QHostAddress(ip).toString()));
}

void HeartBeatMessageSender::setThreadlive(bool live) {
    // The lock is needed although live_ is atomic: the loop tests live_ and starts waiting under
    // the same mutex. Without it the wake could fall between the two and be lost, and the stop
    // would take a whole interval longer.
    QMutexLocker lock(&mutex_);
    live_.store(live);
    wake_.wakeAll();
}

void HeartBeatMessageSender::setAddressList(const QList<QHostAddress>& addresses) {
    QMutexLocker lock(&mutex_);
    addresses_ = addresses;
    // Sets the loop live again, so a stop must come after the last call of this and of
    // startHeartBeatMessage.
    live_.store(true);
}

void HeartBeatMessageSender::setHeartBeatSendStatus(bool send) {
    QMutexLocker lock(&mutex_);
    send_ = send;
}

bool HeartBeatMessageSender::getHeartBeatSendStatus() const {
    QMutexLocker lock(&mutex_);
    return send_;
}

void HeartBeatMessageSender::startHeartBeatMessage(char* key) {
    QMutexLocker lock(&mutex_);
    live_.store(true);
    message_ = key ? QString::fromUtf8(key) : QString();
}

void HeartBeatMessageSender::HeartBeatSender() {
    while (live_.load()) {
        bool send;
        QList<QHostAddress> addresses;
        QByteArray payload;
        {
            QMutexLocker lock(&mutex_);
            send = send_;
            addresses = addresses_;
            payload = heartBeatPayload(message_);
        }
        if (send) {
            bindToOwnAddress();
            // Only into the players' subnets: an address a record names
            // elsewhere (a host may state any) gets nothing, and without an
            // own address nothing goes out.
            const PlayersSubnet subnet = playersSubnet(boundIp_);
            for (const QHostAddress& address : addresses) {
                // With boundIp_ 0 the subnet is unknown and contains is false for each address.
                if (!subnet.contains(address.toIPv4Address())) continue;
                if (socket_->writeDatagram(payload, address, port_) == -1) qCritical("Message Not send error");
            }
        }
        ++cycles_;
        QMutexLocker lock(&mutex_);
        if (live_.load()) wake_.wait(&mutex_, QDeadlineTimer(interval_));
    }
}

}  // namespace heartbeat
