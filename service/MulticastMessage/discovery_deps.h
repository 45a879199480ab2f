// What discovery needs from outside: the own record's sources, the pairing
// refresh, the times it keeps, a monotonic clock, where announcements go
// and whether the receiver listens. The service takes the defaults; tests
// shorten the times, capture the datagrams and keep the receiver deaf.
#pragma once

#include <QByteArray>
#include <QSet>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/multicast_receiver.h"
#include "own_record_sources.h"

namespace multicast {

struct DiscoveryTiming {
    std::chrono::milliseconds sendStep{500};           // between two announcements
    std::chrono::milliseconds refreshInterval{20000};  // silence check
    int ageOutIntervals = 3;  // refresh intervals without an announcement that take a device off the list
    // A paired key's listed address that has beaten with it, silent this
    // long (about two announcement rounds): the entry follows the key to
    // the address it beats from now (a DHCP renewal), well within the
    // heartbeat's 7 s.
    qint64 moveAfterSeconds = 3;
    // How long a counted heartbeat makes its source the key's: meanwhile
    // records from there may change the entry, and no other address's
    // heartbeats take its place (a heartbeat every 2 s holds it).
    std::chrono::milliseconds beatHold{3000};
    // A source's replaced records: one line and one list push a period.
    std::chrono::milliseconds replacedPeriod{1000};
    qint64 silenceSeconds = 20;                        // silence that rebuilds the receiver
    std::chrono::milliseconds receiverStopPause{500};  // after asking the receiver thread to quit
    std::chrono::milliseconds threadWait{3000};        // longest wait for a thread to finish
    std::chrono::milliseconds stopSettle{100};         // at the end of a stop
};

// Where the sender's datagrams go: both groups on the announcement port.
class DatagramSink {
public:
    virtual ~DatagramSink() = default;
    // Binds to the address (0: any) on a port the system picks; returns the
    // local port before the rebind (0 the first time).
    virtual quint16 bind(uint32_t ipv4) = 0;
    virtual void send(const QByteArray& datagram) = 0;
    virtual void close() = 0;
};

// UDP to the IPv6 group, then the IPv4 group, hop limit 1.
std::unique_ptr<DatagramSink> makeUdpAnnouncementSink();

// What the pairing controller redoes when the own record was refreshed.
class PairingRefresh {
public:
    virtual ~PairingRefresh() = default;
    virtual void kybIpRefresh() = 0;
    // The keys of the pair table: such devices always get a place in the list.
    virtual QSet<QByteArray> pairedKeys() const { return {}; }
};

struct DiscoveryDeps {
    playerfailover::OwnRecordSources ownRecord;
    std::shared_ptr<PairingRefresh> pairing;  // none: nothing to refresh yet
    DiscoveryTiming timing;
    MonotonicSeconds clock;                               // empty: the steady clock
    // Milliseconds on the same kind of clock (empty: the clock above in
    // milliseconds when one is given, else the steady clock).
    std::function<qint64()> clockMs;
    std::function<std::unique_ptr<DatagramSink>()> sink;  // empty: UDP to the groups
    // A record counts only from the address it states: the heartbeat check
    // takes a device's heartbeats from its listed address alone.
    ReceiverOptions receiver{.sourceMustMatch = true};
    int maxOtherDevices = 64;
};

}  // namespace multicast
