// Listens for discovery announcements on both groups and hands each other
// device's record on. Lives in a thread of its own: constructed elsewhere,
// moved there, and started by createMulitcastReciever when the thread runs.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <atomic>
#include <cstdint>
#include <functional>

#include "common/kyb_detail.h"
#include "common/paired_info.h"
#include "common/log_throttle.h"

namespace multicast {

// Seconds on a clock that only goes forward.
using MonotonicSeconds = std::function<qint64()>;
qint64 steadySeconds();

struct ReceiverOptions {
    bool listen = true;  // false: no sockets at all (tests of the code around it)
    quint16 port = 45454;
    // true: type-3 status announcements become signalSendHBDataReceived
    // (the wizard's tray); the service leaves them out.
    bool heartbeatReports = false;
    // true: a device record or status report counts only from the address
    // it states (the list trusts that address); others are dropped and
    // logged once a minute per source, what a minute held after its line
    // written with the first record taken past it. Records over IPv6 cannot
    // show it and are left out (notifyRecordOverIpv6): every device
    // announces over IPv4 as well.
    bool sourceMustMatch = false;
};

class MulticastReceiver : public QObject {
    Q_OBJECT

public:
    explicit MulticastReceiver(QObject* parent = nullptr);
    MulticastReceiver(ReceiverOptions options, MonotonicSeconds clock, QObject* parent = nullptr);
    ~MulticastReceiver() override;

    // Other devices' type-1 and type-2 records become notifyKYBInfoRecived.
    // `source`: where the datagram came from (null: not from a socket,
    // taken as it is).
    void parseMulticastMessage(const QByteArray& datagram, const QHostAddress& source = {});
    // Records and reports dropped for a source other than their address.
    uint32_t getCountOfForeignSourceRecords() const { return foreign_.load(); }
    // Seconds since the last accepted announcement (or construction).
    qint64 getLastMessageTimeStamp() const;
    // The own record; announcements with its address are dropped.
    void SetKYBIp(const ConfigKYBDetail& own);
    // Device announcements handed on so far.
    uint32_t getCountOfMulticastMessage() const { return count_.load(); }

    void joinMulticastGroup(QAbstractSocket::NetworkLayerProtocol protocol);
    void leavMulticastGroup(QAbstractSocket::NetworkLayerProtocol protocol);

signals:
    void notifyKYBInfoRecived(ConfigKYBDetail nucinfo);
    void signalSendHBDataReceived(PairedInfoStruct status);
    // A record heard over IPv6 and left out (sourceMustMatch), with the
    // address it came from.
    void notifyRecordOverIpv6(ConfigKYBDetail nucinfo, QHostAddress source);

public slots:
    void createMulitcastReciever();
    void processPendingDatagrams();

private:
    logger::LineThrottle::Clock::time_point logTime() const;
    // True when a datagram stating `stated` may be taken from `source`;
    // false for another IPv4 source (counted and logged) or an IPv6 one.
    bool fromStatedAddress(const QHostAddress& source, quint32 stated);
    void bindAndJoin(QUdpSocket& socket, const QHostAddress& any, QAbstractSocket::NetworkLayerProtocol protocol);

    ReceiverOptions options_;
    MonotonicSeconds clock_;
    QUdpSocket* socket4_;
    QUdpSocket* socket6_;
    QHostAddress group4_;
    QHostAddress group6_;
    std::atomic<uint32_t> ownIp_{0};
    std::atomic<qint64> lastMessage_;
    std::atomic<uint32_t> count_{0};
    std::atomic<uint32_t> foreign_{0};
    logger::LineThrottle foreignLog_{std::chrono::minutes(1), 256};
};

}  // namespace multicast
