// Builds the record of the paired-status announcement (own address and key,
// the partner's key, heard or down) and hands it to discovery, which puts
// it into every such announcement until it is replaced.
#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <functional>

#include "common/kyb_detail.h"
#include "common/paired_info.h"

class SendHBDownNotification {
public:
    using OwnRecord = std::function<ConfigKYBDetail()>;
    using Sink = std::function<void(const PairedInfoStruct&)>;

    // The service's: the own record builder and discovery's record.
    static SendHBDownNotification* getInst();

    SendHBDownNotification(OwnRecord ownRecord, Sink sink) : ownRecord_(std::move(ownRecord)), sink_(std::move(sink)) {}

    // Device key -> its partner's key; a copy of the pairing controller's.
    void pubSetPairedInfoMap(QMap<QString, QString> map);
    // adjust: a device whose HDMI port 1 is not connected reports its
    // partner heard (the heartbeat controller's calls; the pairing
    // controller's are never adjusted).
    void sendHBStatus(int status, bool adjust);

private:
    OwnRecord ownRecord_;
    Sink sink_;
    QMap<QString, QString> pairMap_;
    QMutex mutex_;
};
