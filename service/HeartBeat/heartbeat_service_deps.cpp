// The service's own sources for the heartbeat controller and the
// paired-status record.
#include <QDateTime>

#include "XMLReadWriteControllerbase.h"
#include "heartbeat_deps.h"
#include "kyb_edid_info.h"
#include "multicast_message_controller.h"
#include "send_hb_down_notification.h"

namespace heartbeat {

// Whole seconds, rounded down: 7.9 reads as 7. The starting point is arbitrary, so only
// differences between two readings mean something.
qint64 HeartBeatClock::monotonicSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 HeartBeatClock::wallSeconds() const { return QDateTime::currentSecsSinceEpoch(); }

void fillServiceDefaults(HeartBeatDeps& deps) {
    if (!deps.clock) deps.clock = std::make_shared<HeartBeatClock>();
    // Must run before kybList is filled below: an empty kybList is the sign that the list will be
    // discovery's. A caller with a list of its own and no beatCounted keeps it empty, so it has to
    // be tested before a call.
    if (!deps.beatCounted && !deps.kybList)
        deps.beatCounted = [](const QString& key, quint32 from, quint32 heardMask) {
            multicast::MulticastMessageController::getInst()->heardBeat(key.toUtf8(), from, heardMask);
        };
    if (!deps.kybList) deps.kybList = [] { return multicast::MulticastMessageController::getInst()->getKybList(); };
    // A new builder for each call, so the default sources set by then are used.
    if (!deps.ownRecord) deps.ownRecord = [] { return playerfailover::KYBEDIDInfo().getKyb(); };
    if (!deps.hardwareLed)
        deps.hardwareLed = [] { return dataB::XMLReadWriteControllerbase::Inst()->getHardwareLEDSupportSetting() != 0; };
    if (!deps.failoverOn)
        deps.failoverOn = [] { return dataB::XMLReadWriteControllerbase::Inst()->getPlayerFailOverValue() != 0; };
    if (!deps.pairedStatus)
        deps.pairedStatus = [](int status, bool adjust) { SendHBDownNotification::getInst()->sendHBStatus(status, adjust); };
}

}  // namespace heartbeat

SendHBDownNotification* SendHBDownNotification::getInst() {
    // Built once, at the first call. Both lambdas look up their source or target when a status is
    // sent, not here.
    static SendHBDownNotification instance(
        [] { return playerfailover::KYBEDIDInfo().getKyb(); },
        [](const PairedInfoStruct& record) { multicast::MulticastMessageController::getInst()->setHeartBeatStatus(record); });
    return &instance;
}
