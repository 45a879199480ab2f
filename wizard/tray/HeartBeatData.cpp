/*
 * Keeps the heartbeat reports that the tray turns into alerts, one entry per reporting device,
 * matched by its own key. update() takes a report, adjusts it for devices under configuration,
 * merges it into the list and says whether the alerts need rebuilding; down() then gives the
 * entries to show. A status change also raises a flag that takeIconReset() hands out once.
 */
#include "HeartBeatData.h"

#include <cstring>

namespace {
// strnlen stops at the array's size, so a key that fills its array without a terminating zero is
// still read within bounds.
QString keyText(const char* key, size_t size) { return QString::fromLatin1(key, int(strnlen(key, size))); }
}  // namespace

HeartBeatData::HeartBeatData(const PairedInfoStruct& info)
    : ip(static_cast<int32_t>(info.ipAddress)),
      status(info.heartbeatStatus),
      pairedKey(keyText(info.PairedKYBKey, sizeof info.PairedKYBKey)),
      selfKey(keyText(info.SelfKybKey, sizeof info.SelfKybKey)) {}

bool HeartBeatList::update(const PairedInfoStruct& report) {
    HeartBeatData candidate(report);
    // Entries compare by selfKey alone, so padding goes before the lookups below.
    candidate.selfKey = candidate.selfKey.trimmed();
    candidate.pairedKey = candidate.pairedKey.trimmed();
    bool rebuild = false;
    // A device being configured has no partner yet: its silence is no alert.
    if (candidate.status == 0) {
        for (const KYBData& k : std::as_const(underConfiguration_))
            if (k.key.trimmed() == candidate.selfKey) {
                // Counted as up: down() leaves the device out, and the status comparison below
                // finds no change.
                candidate.status = 1;
                const auto at = entries_.indexOf(candidate);
                if (at >= 0) entries_[at] = candidate;
                break;
            }
    }
    const auto at = entries_.indexOf(candidate);
    if (at < 0 && entries_.size() >= kMaxEntries) {
        if (!fullLogged_)
            qWarning("SystemTrayWidget:: HB list full, report of [%u.%u.%u.%u] dropped", unsigned(report.ipAddress) >> 24,
                     (unsigned(report.ipAddress) >> 16) & 0xff, (unsigned(report.ipAddress) >> 8) & 0xff,
                     unsigned(report.ipAddress) & 0xff);
        fullLogged_ = true;
        return false;
    }
    if (at < 0) {
        fullLogged_ = false;
        entries_.append(candidate);
        qInfo("SystemTrayWidget:: New HB info added [%d]", int(entries_.size()));
        if (candidate.status == 0) rebuild = true;
    } else if (entries_[at].status != candidate.status) {
        qInfo("SystemTrayWidget:: HB status changed from [%d] to [%d]", entries_[at].status, candidate.status);
        iconReset_ = true;
        entries_[at] = candidate;
        rebuild = true;
    }
    const QList<HeartBeatData> snapshot = entries_;
    for (const HeartBeatData& e : snapshot) {
        // Two partners that each report the other down would give two alerts: with A listed and
        // B's report arriving, A's entry goes and B's stays.
        if (e.pairedKey == candidate.selfKey && e.selfKey == candidate.pairedKey && e.status == 0 &&
            candidate.status == 0) {
            qInfo("SystemTrayWidget:: remove redundant enrty from HB List");
            entries_.removeOne(e);
            rebuild = true;
            break;
        }
    }
    return rebuild;
}

void HeartBeatList::setUnderConfiguration(const QList<KYBData>& devices) {
    underConfiguration_ = devices;
    // The list starts afresh, so the next reports are judged against the new devices.
    entries_.clear();
}

QList<HeartBeatData> HeartBeatList::down() const {
    QList<HeartBeatData> result;
    for (const auto& e : entries_)
        if (e.status == 0) result.append(e);
    return result;
}

bool HeartBeatList::takeIconReset() {
    const bool reset = iconReset_;
    iconReset_ = false;
    return reset;
}
