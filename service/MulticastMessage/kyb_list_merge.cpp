/*
 * Settles what one received record does to the device list, editing the list in place and
 * returning an outcome for the caller to log and emit. The list is walked once: an entry with the
 * same key, or one without an address whose displays fit, ends the walk. Only a record that
 * matched nothing reaches the capacity check and is appended. No lock is taken here, so the caller
 * must hold its own.
 */
#include "kyb_list_merge.h"

#include <cstring>

#include "common/paired_info.h"

namespace multicast {
namespace {

// The bound takes in the terminator, so a key that is only a prefix of the other does not match.
bool sameKey(const char* a, const char* b) { return std::strncmp(a, b, kKybKeyLength + 1) == 0; }

bool unchanged(const ConfigKYBDetail& e, const ConfigKYBDetail& r) {
    if (e.edidList.size() != r.edidList.size() || e.ip != r.ip || e.displayMode != r.displayMode || e.ports != r.ports)
        return false;
    // Order does not matter here, unlike in sharesDisplayId. A record that differs only in fields
    // not compared, such as currentState, counts as unchanged and is not stored.
    for (const QString& id : r.edidList)
        if (!e.edidList.contains(id)) return false;
    return true;
}

char firstByte(const QString& s) {
    const QByteArray b = s.toUtf8();
    return b.isEmpty() ? '\0' : b.front();
}

// The own entry built before the device had an address, and r the same
// displays seen with one.
bool fillsAddresslessEntry(const ConfigKYBDetail& e, const ConfigKYBDetail& r) {
    if (e.edidList.size() != r.edidList.size() || e.ip != 0) return false;
    // Equal sizes make the shared index valid. Two empty lists pass without a comparison.
    for (qsizetype i = 0; i < r.edidList.size(); ++i)
        if (firstByte(r.edidList[i]) != firstByte(e.edidList[i])) return false;
    return true;
}

bool sharesDisplayId(const ConfigKYBDetail& e, const ConfigKYBDetail& r) {
    // Ids are compared position by position: A,B against B,A shares none, A,B against A,C shares
    // one.
    const qsizetype n = std::min(e.edidList.size(), r.edidList.size());
    for (qsizetype i = 0; i < n; ++i)
        if (e.edidList[i] == r.edidList[i]) return true;
    return false;
}

bool keyIn(const char (&key)[kKybKeyLength + 1], const QSet<QByteArray>& keys) {
    // strnlen stops at the field's end, so a key that fills it without a terminator is still read
    // within bounds.
    return !keys.isEmpty() && keys.contains(QByteArray(key, qsizetype(::strnlen(key, sizeof key))));
}

}  // namespace

MergeOutcome mergeKybRecord(QList<ConfigKYBDetail>& list, const ConfigKYBDetail& received, const QByteArray& ownKey,
                            int maxOthers, const QSet<QByteArray>& pairedKeys, const QSet<QByteArray>& rewritableKeys) {
    MergeOutcome out;
    if (received.ip == 0) return out;
    if (!ownKey.isEmpty() && sameKey(received.key, ownKey.constData())) return out;
    ConfigKYBDetail r = received;
    // Cut before any comparison, since the stored entries are cut too and the size checks would
    // otherwise never match.
    if (r.edidList.size() > kMaxDisplayIds) r.edidList.resize(kMaxDisplayIds);
    for (qsizetype i = 0; i < list.size(); ++i) {
        ConfigKYBDetail& e = list[i];
        if (sameKey(e.key, r.key)) {
            if (unchanged(e, r)) {
                out.action = MergeOutcome::Unchanged;
                return out;
            }
            out.replacedIp = e.ip;
            // An entry still without an address skips this guard, so its key's first record with
            // an address fills it even when the key is not rewritable.
            if (e.ip != 0 && keyIn(r.key, pairedKeys)) {
                if (!keyIn(r.key, rewritableKeys)) {
                    out.action = e.ip == r.ip ? MergeOutcome::KeptUnbeaten : MergeOutcome::HeldAtListedAddress;
                    return out;
                }
                out.moved = e.ip != r.ip;
            }
            e = r;
            out.action = MergeOutcome::Replaced;
            return out;
        }
        // Such an entry is either taken over or passed by; it never counts as a display conflict.
        if (e.edidList.size() == r.edidList.size() && e.ip == 0) {
            if (fillsAddresslessEntry(e, r)) {
                out.replacedIp = e.ip;
                e = r;
                out.action = MergeOutcome::Replaced;
                return out;
            }
            continue;
        }
        if (sharesDisplayId(e, r)) ++out.incorrectConnections;
    }
    qsizetype others = 0;
    for (const ConfigKYBDetail& e : list)
        if (ownKey.isEmpty() || !sameKey(e.key, ownKey.constData())) ++others;
    // The own entry is left out: with 64 others and the own one, 65 entries, the default limit is
    // reached.
    if (others >= maxOthers) {
        const auto isOwn = [&](const ConfigKYBDetail& e) {
            return !ownKey.isEmpty() && sameKey(e.key, ownKey.constData());
        };
        // Stays -1 for an unpaired newcomer, or when every other entry is paired, and the record
        // is then dropped. New records go to the end, so the lowest index is the oldest.
        qsizetype room = -1;
        if (keyIn(r.key, pairedKeys))
            for (qsizetype i = 0; i < list.size() && room < 0; ++i)
                if (!isOwn(list[i]) && !keyIn(list[i].key, pairedKeys)) room = i;
        if (room < 0) {
            out.action = MergeOutcome::DroppedListFull;
            return out;
        }
        out.madeRoom = true;
        // Read before the removal, which shifts later entries into this index.
        out.removedIp = list[room].ip;
        list.removeAt(room);
    }
    list.append(r);
    out.action = MergeOutcome::Appended;
    return out;
}

}  // namespace multicast
