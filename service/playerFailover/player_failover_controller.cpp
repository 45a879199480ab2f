/*
 * Switches pairing and heartbeats on and off as a whole. init() starts discovery in either case
 * and the rest only if the setting is on; later changes arrive in onPlayerFailoverSettingChange().
 * Both paths keep one order: pairing loads the own record, heartbeat is initialised with that
 * record's ports, and sending starts last with its key.
 */
#include "player_failover_controller.h"

#include <cstring>

#include "XMLReadWriteControllerbase.h"
#include "heartbeat_controller.h"
#include "kyb_pairing_controller.h"
#include "multicast_message_controller.h"
#include "wmi/wmi_controller.h"

namespace playerfailover {

PlayerFailoverController::PlayerFailoverController(FailoverDeps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    fillServiceDefaults(deps_);
    // Direct, so the pairing controller works through a new device list in the thread that emits
    // the signal, before the emit returns.
    connect(deps_.discovery, &multicast::MulticastMessageController::notifyKybListChanged, deps_.pairing,
            &KYBPairingController::onKYBListChanged, Qt::DirectConnection);
}

bool PlayerFailoverController::getPlayerFailoverStatus() {
    failoverStatus_ = deps_.settings->getPlayerFailOverValue() != 0;
    return failoverStatus_;
}

void PlayerFailoverController::startHeartBeatSending() {
    const ConfigKYBDetail own = deps_.pairing->getCurrentKyb();
    char key[sizeof own.key];
    std::memcpy(key, own.key, sizeof key);
    deps_.heartbeat->StartHeartBeatSender(key);
}

void PlayerFailoverController::init() {
    deps_.discovery->init(false);
    if (!getPlayerFailoverStatus()) return;
    qInfo("Player Failover is enabled");
    deps_.pairing->init();
    // Needs pairing's init() first: getCurrentKyb() returns the record loaded there.
    deps_.heartbeat->init(deps_.pairing->getCurrentKyb().ports);
    startHeartBeatSending();
}

void PlayerFailoverController::onPlayerFailoverSettingChange(int value) {
    if (value == 0) {
        qInfo("Player Failover disabled from Application");
        deps_.settings->requestFailOverValue(0);
        deps_.heartbeat->kybIpRefresh();
        // Comes after the setting is 0; it empties the pair map and both heartbeat lists.
        deps_.pairing->DeletePairedInfo();
        return;
    }
    // A repeated switch-on changes nothing.
    if (deps_.settings->getPlayerFailOverValue() != 0) return;

    qInfo("Player Failover enabled from Application");
    deps_.settings->requestFailOverValue(value);
    deps_.pairing->init();
    qInfo("Enabling Player Failover. Initializing Paired Information Called");
    deps_.heartbeat->init(deps_.pairing->getCurrentKyb().ports);
    qInfo("Enabling Player Failover. Initializing HeartBeatController Called");
    deps_.settings->readXML(XMLFileType::PAIRED_INFO);
    // Applied again because an earlier switch-off emptied the map in memory.
    deps_.pairing->setConfiguredKYBPairingist(deps_.settings->getConfiguredPairedInfoSaved());
    emit notifyClearMulticastList();
    startHeartBeatSending();
    qInfo("Enabling Player Failover. Start HeartBeat Sending");
    wmi_ = deps_.wmi();
    // The pointer may be empty; the switch-on then completes without this call.
    if (wmi_) wmi_->ServiceStartInitializeSwitch(WmiC::PRIORITY_SWITCH_PORT1);
    qInfo("Player Failover enabled. Starting WMI Controller HPD_IN/OUT Thread");
}

}  // namespace playerfailover
