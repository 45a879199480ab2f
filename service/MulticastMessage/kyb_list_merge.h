// Merging one received device record into the discovery list. Pure: the
// controller takes its lock around it and emits what the outcome says.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <cstdint>

#include "common/kyb_detail.h"

namespace multicast {

// Devices kept besides the own one: any host on the link can announce,
// so the list must not grow without bound.
inline constexpr int kMaxOtherDevices = 64;
// A device has two HDMI ports: a record names at most two displays.
inline constexpr int kMaxDisplayIds = 2;

struct MergeOutcome {
    enum Action { Ignored, Unchanged, Replaced, Appended, DroppedListFull, HeldAtListedAddress, KeptUnbeaten };
    Action action = Ignored;
    int incorrectConnections = 0;  // entries whose display id matched r's at a position
    uint32_t replacedIp = 0;       // the address the replaced (held, kept) entry had
    bool moved = false;            // a paired entry followed its key to another address
    bool madeRoom = false;         // an unpaired entry went for a paired device
    uint32_t removedIp = 0;        // the address that entry had
    bool listChanged() const { return action == Replaced || action == Appended; }
};

// ownKey: the own device's key, whose entry does not count toward
// maxOthers; a received record claiming it is ignored (the own entry is
// the device's own). pairedKeys: the keys of the pair table; when the list
// is full such a device takes the place of the longest-listed unpaired one,
// and once listed its entry changes only as the caller allows:
// rewritableKeys holds the paired keys that beat from where this record
// came (the caller's rule), so the record may change the entry or move it
// there. Any other record of a listed paired key is held off (from another
// address) or kept out (from the listed one). Display ids past the second
// are not taken.
MergeOutcome mergeKybRecord(QList<ConfigKYBDetail>& list, const ConfigKYBDetail& r, const QByteArray& ownKey,
                            int maxOthers = kMaxOtherDevices, const QSet<QByteArray>& pairedKeys = {},
                            const QSet<QByteArray>& rewritableKeys = {});

}  // namespace multicast
