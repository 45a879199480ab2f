// The service's own controllers for pairing, the failover switch and the
// port manager, and the process-wide instances.
#include "XMLReadWriteControllerbase.h"
#include "failover_deps.h"
#include "heartbeat_controller.h"
#include "heartbeat_failover_peers.h"
#include "kyb_edid_info.h"
#include "kyb_pairing_controller.h"
#include "multicast_message_controller.h"
#include "player_failover_controller.h"
#include "send_hb_down_notification.h"
#include "wmi/wmi_controller.h"

namespace playerfailover {

namespace {

// Discovery's own-record refresh, handed on to the pairing controller.
class PairingRefreshPlug : public multicast::PairingRefresh {
public:
    explicit PairingRefreshPlug(KYBPairingController& pairing) : pairing_(pairing) {}
    void kybIpRefresh() override { pairing_.kybIpRefresh(); }
    // Both sides of each pair go into one set, so a key in several pairs counts once: A to B and C
    // to B give A, B and C. The loop walks its own copy of the map.
    QSet<QByteArray> pairedKeys() const override {
        QSet<QByteArray> keys;
        const QMap<QString, QString> pairs = pairing_.pairMap();
        for (auto it = pairs.begin(); it != pairs.end(); ++it) {
            keys.insert(it.key().toLatin1());
            keys.insert(it.value().toLatin1());
        }
        return keys;
    }

private:
    KYBPairingController& pairing_;
};

}  // namespace

// Touches only null or empty members, so whatever a caller set stays in place.
void fillServiceDefaults(PairingDeps& deps) {
    if (!deps.settings) deps.settings = dataB::XMLReadWriteControllerbase::Inst();
    if (!deps.heartbeat) deps.heartbeat = heartbeat::HeartBeatController::getInst();
    if (!deps.discovery) deps.discovery = multicast::MulticastMessageController::getInst();
    if (!deps.notices) deps.notices = SendHBDownNotification::getInst();
    // Builds a new KYBEDIDInfo on each call, so the record is made when asked for, not when the
    // defaults are filled.
    if (!deps.ownRecord) deps.ownRecord = [] { return KYBEDIDInfo().getKyb(); };
}

void fillServiceDefaults(FailoverDeps& deps) {
    if (!deps.settings) deps.settings = dataB::XMLReadWriteControllerbase::Inst();
    if (!deps.heartbeat) deps.heartbeat = heartbeat::HeartBeatController::getInst();
    if (!deps.discovery) deps.discovery = multicast::MulticastMessageController::getInst();
    if (!deps.pairing) deps.pairing = KYBPairingController::getInst();
    // Only the lookup is stored, so the WMI controller is not fetched until the function is
    // called. The port manager's member is the pointer itself and is fetched at once.
    if (!deps.wmi) deps.wmi = [] { return WmiC::WmiController::getInst(); };
}

void fillServiceDefaults(PortManagerDeps& deps) {
    if (!deps.settings) deps.settings = dataB::XMLReadWriteControllerbase::Inst();
    if (!deps.discovery) deps.discovery = multicast::MulticastMessageController::getInst();
    if (!deps.pairing) deps.pairing = KYBPairingController::getInst();
    if (!deps.wmi) deps.wmi = WmiC::WmiController::getInst();
}

// Both plugs refer to the pairing controller without owning it, so it must outlive the WMI and
// discovery controllers that hold them.
void plugFailoverPeers(WmiC::WmiController& wmi, heartbeat::HeartBeatController& heartbeat,
                       multicast::MulticastMessageController& discovery, KYBPairingController& pairing) {
    KYBPairingController* p = &pairing;
    wmi.setFailoverPeers(std::make_shared<heartbeat::HeartBeatFailoverPeers>(&heartbeat, [p] { p->kybIpRefresh(); }));
    discovery.setPairingRefresh(std::make_shared<PairingRefreshPlug>(pairing));
}

KYBPairingController* KYBPairingController::getInst() {
    // Kept until the process ends, as the controllers that call it back.
    static KYBPairingController* const instance = new KYBPairingController(PairingDeps{});
    return instance;
}

PlayerFailoverController* PlayerFailoverController::getInst() {
    // The initializer runs once, on the first call, so the peers are plugged in exactly once from
    // here, and only when someone asks for this instance. Nothing called inside it may call this
    // getInst again, since re-entering a static's initialization is undefined.
    static PlayerFailoverController* const instance = [] {
        auto* controller = new PlayerFailoverController(FailoverDeps{});
        // Done after the controller is built but before any caller receives it, so whoever gets
        // the instance finds the peers already plugged in.
        plugFailoverPeers(*WmiC::WmiController::getInst(), *heartbeat::HeartBeatController::getInst(),
                          *multicast::MulticastMessageController::getInst(), *KYBPairingController::getInst());
        return controller;
    }();
    return instance;
}

}  // namespace playerfailover
