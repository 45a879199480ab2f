// Listens for the paired devices' heartbeats on the own IPv4 address. Lives
// in a thread of its own: created elsewhere, moved there, and bound by
// createHeartBeatReceiver once the thread runs.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUdpSocket>

#include "common/net_interfaces.h"
#include "heartbeat_datagram.h"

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
    // subnet of the interface it came in on that holds `from` (0: none).
    void notifyMessageReceived(QString key, quint32 from, quint32 heardMask);

public slots:
    void receiveDataFromSocket();
    void createHeartBeatReceiver();

private:
    quint32 heardMask(quint32 from, int interfaceIndex);

    struct Subnets {
        bool filled = false;
        qint64 at = 0;  // steady milliseconds
        QList<QPair<quint32, quint32>> list;  // address, mask
    };
    QHash<int, Subnets> subnets_;  // by interface index; the receiver's thread only
    playerfailover::InterfaceSource interfaces_;
    quint16 port_;
    QUdpSocket* socket_;
};

}  // namespace heartbeat
