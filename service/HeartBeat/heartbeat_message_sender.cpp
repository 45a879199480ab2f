#include "heartbeat_message_sender.h"

#include <QMutexLocker>

namespace heartbeat {

HeartBeatMessageSender::HeartBeatMessageSender(std::chrono::milliseconds interval, quint16 port, QObject* parent)
    : QObject(parent), interval_(interval), port_(port), socket_(new QUdpSocket(this)) {}

void HeartBeatMessageSender::setThreadlive(bool live) {
    QMutexLocker lock(&mutex_);
    live_.store(live);
    wake_.wakeAll();
}

void HeartBeatMessageSender::setAddressList(const QList<QHostAddress>& addresses) {
    QMutexLocker lock(&mutex_);
    addresses_ = addresses;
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
            for (const QHostAddress& address : addresses) {
                if (socket_->writeDatagram(payload, address, port_) == -1) qCritical("Message Not send error");
            }
        }
        ++cycles_;
        QMutexLocker lock(&mutex_);
        if (live_.load()) wake_.wait(&mutex_, QDeadlineTimer(interval_));
    }
}

}  // namespace heartbeat
