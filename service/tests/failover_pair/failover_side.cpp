/*
 * Builds the service's failover objects on the current board, wires them together with Qt signals
 * and hands them back as one bundle that also takes them apart. Construction follows dependency:
 * the WMI controller first, then discovery, heartbeats, notices, pairing, the failover switch, the
 * ports and the loopback link, with later objects holding raw pointers to earlier ones. Heartbeat
 * status travels through the notices into discovery, while heartbeat and port events drive the WMI
 * controller. The caller has to keep processing Qt events, or queued signals are not delivered.
 */
#include "failover_side.h"

#include <QtGlobal>
#include <chrono>
#include <thread>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "XMLReadWriteControllerbase.h"
#include "hdmi_port_manager.h"
#include "heartbeat_controller.h"
#include "kyb_edid_info.h"
#include "kyb_list_source.h"
#include "kyb_pairing_controller.h"
#include "loopback_wiring.h"
#include "multicast_message_controller.h"
#include "player_failover_controller.h"
#include "send_hb_down_notification.h"
#include "wmi/wmi_controller.h"

namespace failoverpair {

using namespace std::chrono;

namespace {

// Multiplies before dividing, so the scaled clock still moves one second at a time: at scale 10,
// 250 ms of real time counts as 2 s and each 100 ms adds one. Dividing first would make it jump by
// ten.
qint64 scaledSeconds(int scale) {
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * scale / 1000;
}

class ScaledHeartBeatClock : public heartbeat::HeartBeatClock {
public:
    explicit ScaledHeartBeatClock(int scale) : scale_(scale) {}
    qint64 monotonicSeconds() const override { return scaledSeconds(scale_); }

private:
    int scale_;
};

// Shortens the controller's waits by the same factor as the other intervals: at scale 10 both 5000
// ms values become 500 ms.
class ScaledWmiClock : public WmiC::WmiClock {
public:
    explicit ScaledWmiClock(int scale) : scale_(scale) {}
    milliseconds pacing() const override { return milliseconds(5000 / scale_); }
    milliseconds edidDelay() const override { return milliseconds(5000 / scale_); }

private:
    int scale_;
};

// Lets the loopback receiver ask the pairing controller for its list without knowing that class.
// It keeps only a reference, so the receiver has to be gone before pairing is.
class PairingListSource : public ipc::KybListSource {
public:
    explicit PairingListSource(playerfailover::KYBPairingController& p) : pairing_(p) {}
    QList<ConfigKYBDetail> getKybInfoList() override { return pairing_.getKybInfoList(); }

private:
    playerfailover::KYBPairingController& pairing_;
};

}  // namespace

// Owns every object of the running side. They point at each other with raw pointers, so the
// destructor resets them in an explicit order instead of leaving it to the order of the members.
struct FailoverSide {
    std::shared_ptr<WmiC::WmiController> wmi;
    std::unique_ptr<multicast::MulticastMessageController> discovery;
    std::unique_ptr<heartbeat::HeartBeatController> heartbeat;
    std::unique_ptr<SendHBDownNotification> notices;
    std::unique_ptr<playerfailover::KYBPairingController> pairing;
    std::unique_ptr<playerfailover::PlayerFailoverController> failover;
    std::unique_ptr<HDMIPortManager> ports;
    std::unique_ptr<ipc::UDPSocket> socket;
    std::unique_ptr<ipc::IPCSocketSender> sender;
    std::unique_ptr<PairingListSource> listSource;
    std::unique_ptr<ipc::IPCMessageReceiver> receiver;

    // Also runs for a half-built side, when start-up returns early and the members after wmi are
    // still null; hence the checks before direct calls.
    ~FailoverSide() {
        // The worker calls back into pairing and heartbeats: it goes first.
        if (wmi) wmi->StopWMICallThread();
        // Users go before what they use: the link ends first, then the ports and the failover
        // switch, which hold pointers to pairing and discovery.
        receiver.reset();
        sender.reset();
        socket.reset();
        ports.reset();
        failover.reset();
        // Called while discovery and the notices still exist, because the heartbeat callbacks
        // point at both.
        if (heartbeat) heartbeat->kybIpRefresh();
        pairing.reset();
        heartbeat.reset();
        discovery.reset();
        notices.reset();
        wmi.reset();
    }
};

// The deleter is a function pointer so that callers, who see only a declaration of FailoverSide,
// can still destroy it. The scale is a divisor and must be at least 1; above 500 the shortest
// interval, discovery's send step, becomes 0 ms.
std::unique_ptr<FailoverSide, void (*)(FailoverSide*)> startFailoverSide(int scale) {
    std::unique_ptr<FailoverSide, void (*)(FailoverSide*)> s(new FailoverSide, [](FailoverSide* p) { delete p; });
    auto* store = dataB::XMLReadWriteControllerbase::Inst();

    WmiC::WmiControllerDeps wd = WmiC::defaultWmiControllerDeps();
    wd.clock = std::make_shared<ScaledWmiClock>(scale);
    s->wmi = std::make_shared<WmiC::WmiController>(wd);
    WmiC::WmiController* wmi = s->wmi.get();
    playerfailover::OwnRecordSources own;
    own.currentKyb = [wmi] { return wmi->getCurrentKyb(); };
    playerfailover::KYBEDIDInfo::setDefaultSources(own);
    // Builds the record anew on each call, so users get the state at that moment and not a copy
    // from start-up.
    auto ownRecord = [own] { return playerfailover::KYBEDIDInfo(own, nullptr).getKyb(); };

    wmi->IntializeComLibrary();
    // This pointer type has no default deleter, so the null result carries one that does nothing.
    // Returning here also destroys the half-built side.
    if (!wmi->CheckPlatformCapability()) return {nullptr, [](FailoverSide*) {}};
    store->readXML(XMLFileType::WDT_ADVANCED_SETTING);
    store->setPltDependencySetting(1);
    wmi->init();
    // The capability answers go into the shared store before writeXML below, so that the saved
    // dependency file can carry them.
    store->setPlayerFailoverSetting(wmi->CheckPlayerFailoverCapability());
    store->setHardwareLEDSupportSetting(wmi->CheckLedCapability());
    store->setServerMonitorCapable(wmi->CheckServerMonitorCapability());
    store->setAdvancedSettingCapable(wmi->CheckAdvanceSettingCapability());
    store->setAlwaysWdtCapable(wmi->CheckAlwaysWDTCapability());
    store->writeXML(XMLFileType::WDT_PLT_DEPENDENCY);
    if (!wmi->CheckPlayerFailoverCapability()) return {nullptr, [](FailoverSide*) {}};
    store->readXML(XMLFileType::EDID_SETTING);
    store->readXML(XMLFileType::PAIRED_INFO);
    wmi->InitializeEDIDList();

    // Intervals are divided while the clock is multiplied, which keeps them in proportion: at
    // scale 10 the refresh comes every 2 s of real time, and the clock counts that as 20 s.
    multicast::DiscoveryDeps dd;
    dd.ownRecord = own;
    dd.timing.sendStep = milliseconds(500 / scale);
    dd.timing.refreshInterval = milliseconds(20000 / scale);
    dd.clock = [scale] { return scaledSeconds(scale); };
    s->discovery = std::make_unique<multicast::MulticastMessageController>(dd);
    auto* discovery = s->discovery.get();

    heartbeat::HeartBeatDeps hd;
    hd.clock = std::make_shared<ScaledHeartBeatClock>(scale);
    hd.timing.sendInterval = milliseconds(2000 / scale);
    hd.timing.checkInterval = milliseconds(2000 / scale);
    hd.kybList = [discovery] { return discovery->getKybList(); };
    // A counted beat is passed on to discovery too, with its key, sender address and heard mask.
    hd.beatCounted = [discovery](const QString& key, quint32 from, quint32 heardMask) {
        discovery->heardBeat(key.toUtf8(), from, heardMask);
    };
    hd.ownRecord = ownRecord;
    // The middle of the status path: the heartbeat controller calls sendHBStatus through
    // pairedStatus, and the resulting record is set in discovery.
    s->notices = std::make_unique<SendHBDownNotification>(
        ownRecord, [discovery](const PairedInfoStruct& r) { discovery->setHeartBeatStatus(r); });
    auto* notices = s->notices.get();
    hd.pairedStatus = [notices](int status, bool adjust) { notices->sendHBStatus(status, adjust); };
    s->heartbeat = std::make_unique<heartbeat::HeartBeatController>(hd);
    auto* hb = s->heartbeat.get();

    s->pairing = std::make_unique<playerfailover::KYBPairingController>(
        playerfailover::PairingDeps{store, hb, discovery, notices, ownRecord});
    auto* pairing = s->pairing.get();
    // Needs all four objects, so it can come only here, well after the WMI controller's own init.
    playerfailover::plugFailoverPeers(*wmi, *hb, *discovery, *pairing);
    // Captured by value, so the callback shares ownership of the WMI controller for as long as the
    // failover switch keeps it.
    auto shared = s->wmi;
    s->failover = std::make_unique<playerfailover::PlayerFailoverController>(
        playerfailover::FailoverDeps{store, hb, discovery, pairing, [shared] { return shared; }});
    // Runs before the connections below are made, so a signal sent during this init does not reach
    // them.
    s->failover->init();
    playerfailover::PortManagerDeps pd;
    pd.settings = store;
    pd.discovery = discovery;
    pd.pairing = pairing;
    pd.wmi = s->wmi;
    pd.retryInterval = milliseconds(2000 / scale);
    s->ports = std::make_unique<HDMIPortManager>(pd);
    auto* ports = s->ports.get();

    // The loopback link and the rows of the wiring the failover side uses.
    s->socket = std::make_unique<ipc::UDPSocket>();
    s->sender = std::make_unique<ipc::IPCSocketSender>();
    s->listSource = std::make_unique<PairingListSource>(*pairing);
    s->receiver = std::make_unique<ipc::IPCMessageReceiver>(s->listSource.get());
    auto* receiver = s->receiver.get();
    ipc::connectLoopbackLink(*s->socket, *s->sender, *receiver);
    ipc::connectWmiController(*receiver, *wmi);
    using HB = heartbeat::HeartBeatController;
    using R = ipc::IPCMessageReceiver;
    using W = WmiC::WmiController;
    using D = multicast::MulticastMessageController;
    // Rows without a connection type run the slot directly when the signal comes from the
    // receiver's own thread, and otherwise queue it for that thread's event loop.
    QObject::connect(pairing, &playerfailover::KYBPairingController::notifyKybListChanged, receiver,
                     &R::setKYBListChanged);
    QObject::connect(hb, &HB::notifyHeartBeatSenderIPlist, receiver, &R::heartBeatSenderIpList);
    QObject::connect(hb, &HB::notifyHeartBeatMonitoringIPlist, receiver, &R::heartBeatMonitorList);
    QObject::connect(receiver, &R::getHeartBeatSenderList, hb, &HB::getHeartBeatSenderList);
    QObject::connect(hb, &HB::notifyKybIsDown, wmi, &W::kybDownCall);
    // Direct: the slot runs in the emitting thread and finishes before the emit returns, so it
    // must not rely on running in the WMI controller's own thread.
    QObject::connect(discovery, &D::notifyMulticastKYBListChanged, wmi, &W::multicastKybList, Qt::DirectConnection);
    QObject::connect(hb, &HB::notifySwitchToPort1, wmi, &W::kybUpCall);
    QObject::connect(hb, &HB::notifyWmiChangeLED_C_Color, wmi, &W::slotTAddWMICallToChangeLed_C_Color);
    QObject::connect(hb, &HB::notifyNetworkConnectionDown, receiver, &R::setNetworkDownConnection);
    QObject::connect(discovery, &D::IncorrectConnection, receiver, &R::setIncorrectkybConnection);
    QObject::connect(receiver, &R::notifyToStartPortStatus, ports, &HDMIPortManager::StartPortStatus);
    QObject::connect(ports, &HDMIPortManager::notifyPortOpertionOnUi, receiver, &R::hdmiPortManagerOperation,
                     Qt::DirectConnection);
    QObject::connect(receiver, &R::notifyStateMessageReceived, ports, &HDMIPortManager::setKybConfigurationState);
    // The same slot is also reached from the loopback receiver above; here it runs in whichever
    // thread the WMI controller emits from.
    QObject::connect(wmi, &W::notifyPortManagerToStartPortStatus, ports, &HDMIPortManager::StartPortStatus,
                     Qt::DirectConnection);
    QObject::connect(wmi, &W::notifyhpdInOutPortStatusChanged, ports, &HDMIPortManager::SetMulticastCurrentPortStatus,
                     Qt::DirectConnection);
    QObject::connect(receiver, &R::notifyPlayerFailoverSettingChange, s->failover.get(),
                     &playerfailover::PlayerFailoverController::onPlayerFailoverSettingChange);
    // Second way into the same slot: the port manager can trigger the failover switch just as a
    // setting change from the loopback link does.
    QObject::connect(ports, &HDMIPortManager::notifyPlayerFailoverStart, s->failover.get(),
                     &playerfailover::PlayerFailoverController::onPlayerFailoverSettingChange);
    QObject::connect(s->failover.get(), &playerfailover::PlayerFailoverController::notifyClearMulticastList,
                     discovery, &D::clearMulticastList);
    QObject::connect(receiver, &R::notifyStateMessageReceived, discovery, &D::slotConfigToolState);
    // Queued, so discovery handles it on a later pass of its event loop and never inside the WMI
    // controller's emit.
    QObject::connect(wmi, &W::notifyWMICallExecutedForKYBInfo, discovery, &D::onWMICallExecutedForKYBInfo,
                     Qt::QueuedConnection);
    // Comes last so that signals it causes find their receivers connected.
    wmi->SetCurrentDisplayState();
    return s;
}

}  // namespace failoverpair
