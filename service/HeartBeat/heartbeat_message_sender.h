// Sends the own key to every peer on the list, one datagram each, then
// sleeps a cycle. The loop occupies the thread it runs in (no event loop
// while it sends) and returns once the live flag is cleared; clearing it
// also ends the sleep at once.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <QWaitCondition>
#include <atomic>
#include <chrono>

#include "heartbeat_datagram.h"

namespace heartbeat {

class HeartBeatMessageSender : public QObject {
    Q_OBJECT

public:
    explicit HeartBeatMessageSender(std::chrono::milliseconds interval = std::chrono::milliseconds(2000),
                                    quint16 port = kHeartBeatPort, QObject* parent = nullptr);

    void setThreadlive(bool live);
    void setAddressList(const QList<QHostAddress>& addresses);
    void setHeartBeatSendStatus(bool send);
    bool getHeartBeatSendStatus() const;

    // Cycles the loop has finished (sent or not); for watching it run.
    quint64 cycles() const { return cycles_.load(); }

public slots:
    void HeartBeatSender();
    void startHeartBeatMessage(char* key);

private:
    std::chrono::milliseconds interval_;
    quint16 port_;
    QUdpSocket* socket_;  // never bound: the system picks the source port
    QList<QHostAddress> addresses_;
    QString message_;
    std::atomic<bool> live_{true};
    bool send_ = false;
    mutable QMutex mutex_;
    QWaitCondition wake_;
    std::atomic<quint64> cycles_{0};
};

}  // namespace heartbeat
