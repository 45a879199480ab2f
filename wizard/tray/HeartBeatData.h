// The tray's list of heartbeat reports, one entry per reporting device,
// apart from the icon and menu.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "KYBData.h"
#include "common/paired_info.h"

struct HeartBeatData {
    int32_t ip = 0;
    int32_t status = 1;  // the partner's heartbeat: 0 down
    QString pairedKey;
    QString selfKey;

    HeartBeatData() = default;
    explicit HeartBeatData(const PairedInfoStruct& info);
    bool operator==(const HeartBeatData& other) const { return selfKey == other.selfKey; }
};

class HeartBeatList {
public:
    // Reports come from any host on the link: past this many devices a new
    // one is left out, as discovery does.
    static constexpr int kMaxEntries = 64;

    // One report; true when the alerts must be rebuilt.
    bool update(const PairedInfoStruct& report);
    void setUnderConfiguration(const QList<KYBData>& devices);
    void clear() { entries_.clear(); }
    const QList<HeartBeatData>& entries() const { return entries_; }
    // The entries whose partner is down, in list order.
    QList<HeartBeatData> down() const;
    // Set when a status change asks for the normal icon.
    bool takeIconReset();

private:
    QList<HeartBeatData> entries_;
    QList<KYBData> underConfiguration_;
    bool iconReset_ = false;
    bool fullLogged_ = false;
};
