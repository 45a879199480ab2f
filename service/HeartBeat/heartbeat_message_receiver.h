// Listens for the paired devices' heartbeats on the own IPv4 address. Lives
// in a thread of its own: created elsewhere, moved there, and bound by
// createHeartBeatReceiver once the thread runs.
#pragma once

#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <chrono>

#include "common/net_interfaces.h"
#include "heartbeat_datagram.h"
#include "players_subnet.h"

namespace heartbeat {

class HeartBeatMessageReceiver : public QObject {
    Q_OBJECT

public:
    // interfaces: where the own address is looked up (empty: the device
    // address class's default).
    explicit HeartBeatMessageReceiver(playerfailover::InterfaceSource interfaces = {},
                                      quint16 port = kHeartBeatPort, QObject* parent = nullptr);
    ~HeartBeatMessageReceiver() override;

    bool isBound() const { return socket_->state() == QAbstractSocket::BoundState; }

signals:
    // from: the datagram's IPv4 source address; heardMask: the mask of the
    // players' subnet it lies in when it came in on a port of the players'
    // network or on one with no IPv4 address and is no address of this
    // device, else 0.
    void notifyMessageReceived(QString key, quint32 from, quint32 heardMask);

public slots:
    void receiveDataFromSocket();
    void createHeartBeatReceiver();

private:
    quint32 heardMask(quint32 from, int interfaceIndex);

    static constexpr std::chrono::seconds kBindRetry{2};

    quint32 ownIp_ = 0;  // the address bound
    bool retrying_ = false;  // the port was taken at the last try
    PlayersSubnet subnet_;  // the receiver's thread only
    qint64 subnetAt_ = -1;  // steady milliseconds of its last look-up; -1: never
    playerfailover::InterfaceSource interfaces_;
    quint16 port_;
    QUdpSocket* socket_;
};

}  // namespace heartbeat
