// Sends the own key to every peer on the list that lies in the players'
// subnet, one datagram each, from the device's announced address, then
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

#include "common/net_interfaces.h"
#include "heartbeat_datagram.h"

namespace heartbeat {

class HeartBeatMessageSender : public QObject {
    Q_OBJECT

public:
    // interfaces: where the own address is looked up (empty: the device
    // address class's default).
    explicit HeartBeatMessageSender(std::chrono::milliseconds interval = std::chrono::milliseconds(2000),
                                    quint16 port = kHeartBeatPort, playerfailover::InterfaceSource interfaces = {},
                                    QObject* parent = nullptr);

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
    // Binds the socket to the address the device announces, when that
    // changed: peers take a heartbeat only from the partner's listed
    // address, and with two addresses on one subnet the system's choice of
    // source may be the other one. The send loop's thread only.
    void bindToOwnAddress();

    std::chrono::milliseconds interval_;
    quint16 port_;
    playerfailover::InterfaceSource interfaces_;
    QUdpSocket* socket_;  // the port is the system's choice
    uint32_t boundIp_ = 0;
    uint32_t failedIp_ = 0;  // the address a bind last failed for, logged once
    QList<QHostAddress> addresses_;
    QString message_;
    std::atomic<bool> live_{true};
    bool send_ = false;
    mutable QMutex mutex_;
    QWaitCondition wake_;
    std::atomic<quint64> cycles_{0};
};

}  // namespace heartbeat
