// What the heartbeat controller needs from outside: where the own address
// and the network links are seen, the clock, the intervals, the discovered
// devices and the own record, the settings it reads and where the
// paired-status record goes. The service takes the defaults; tests give
// their own.
#pragma once

#include <QList>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

#include "common/kyb_detail.h"
#include "common/net_interfaces.h"
#include "heartbeat_datagram.h"

namespace heartbeat {

// Two readings: a monotonic one, which liveness is measured on (a system
// clock stepped back or forward must not make peers silent), and the wall
// clock, for what is shown to people.
class HeartBeatClock {
public:
    virtual ~HeartBeatClock() = default;
    virtual qint64 monotonicSeconds() const;
    virtual qint64 wallSeconds() const;
};

struct HeartBeatTiming {
    std::chrono::milliseconds sendInterval{2000};
    std::chrono::milliseconds checkInterval{2000};
    qint64 silentAfterSeconds = 7;                     // more than this: silent
    std::chrono::milliseconds threadWait{3000};        // longest wait for a thread to end
    std::chrono::milliseconds receiverStopPause{500};  // after asking the receiver thread to quit
    std::chrono::milliseconds settle{100};             // between stopping the sender and the receiver
    quint16 port = kHeartBeatPort;
};

struct HeartBeatDeps {
    playerfailover::InterfaceSource interfaces;              // empty: the device address class's default
    std::shared_ptr<HeartBeatClock> clock;                   // none: the real one
    HeartBeatTiming timing;
    std::function<QList<ConfigKYBDetail>()> kybList;         // empty: discovery's device list
    // Told of each heartbeat that counted, with its source and the mask
    // it was heard on (empty: discovery's when the device list is
    // discovery's too, else nobody): discovery lets a paired key's records
    // change its entry only from where the key beats.
    std::function<void(const QString& key, quint32 from, quint32 heardMask)> beatCounted;
    std::function<ConfigKYBDetail()> ownRecord;              // empty: the own record builder's
    std::function<bool()> hardwareLed;                       // empty: the settings store's LED flag
    std::function<bool()> failoverOn;                        // empty: the settings store's failover switch
    std::function<void(int status, bool adjust)> pairedStatus;  // empty: SendHBDownNotification
};

// Fills every empty member with the service's own.
void fillServiceDefaults(HeartBeatDeps& deps);

}  // namespace heartbeat
