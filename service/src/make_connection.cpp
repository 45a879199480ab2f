// Every signal connection of the service, in one place and one order:
// where a signal has several receivers, they are called in this order.
#include <QMetaObject>
#include <QThread>
#include <array>

#include "NetworkHeartbeat/networkMonitorController.h"
#include "NetworkHeartbeat/serviceheartbeatController.h"
#include "PFOWizardTool/ConfigToolSocket.h"
#include "WDTMain.h"
#include "WatchDogTimerController.h"
#include "hdmi_port_manager.h"
#include "heartbeat_controller.h"
#include "kyb_pairing_controller.h"
#include "multicast_message_controller.h"
#include "player_failover_controller.h"
#include "wmi/wmi_controller.h"
#include "wmi_disable_request.h"

namespace src {

using Keeper = WatchDogTimer::WatchDogTimerController;

// The connection is direct, so the outer lambda runs in the emitter's thread while the emitter's
// pointer and reference are still valid. The keeper is the context object, so the connection ends
// with it.
void connectWmiDisableRequest(WmiC::WmiController* wmi, Keeper* keeper) {
    QObject::connect(
        wmi, &WmiC::WmiController::notifyDisable_watchdog_timer, keeper,
        [keeper](int* setting, QString applicationPath, AdvancedSettingsStatus&) {
            // Three ints are read from the pointer during the emission, so a queued run doesn't
            // depend on the emitter's array. With 1, 2, 3 behind the pointer the keeper gets 1, 2,
            // 3; a null pointer gives 0, 0, 0.
            std::array<int, 3> values{0, 0, 0};
            if (setting) values = {setting[0], setting[1], setting[2]};
            // Mutable, because the keeper is handed a writable pointer into the captured copy. The
            // answer is local to the call and dropped afterwards: the emitter's own status record
            // isn't filled in.
            auto disable = [keeper, values, applicationPath]() mutable {
                AdvancedSettingsStatus answer{};
                keeper->disable_watchdog_timer(values.data(), applicationPath, answer);
            };
            // In the keeper's thread the watchdog call has returned before the emission does.
            // Elsewhere the closure waits in the keeper's event queue, and Qt discards it if the
            // keeper is destroyed first.
            if (QThread::currentThread() == keeper->thread())
                disable();
            else
                QMetaObject::invokeMethod(keeper, std::move(disable), Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

// Call this once, after the controllers are made: the connections aren't unique ones, so a second
// call would run the slots twice per signal. The keeper, the wizard socket, the port manager and
// the failover controller may be null, and their connections are then left out; wmi_, alive_ and
// addressWatch_ are used without such a test.
void WDTMain::makeConnection(bool failoverCapable) {
    using R = ipc::IPCMessageReceiver;
    using S = ipc::IPCSocketSender;
    using W = WmiC::WmiController;
    using H = heartbeat::HeartBeatController;
    using D = multicast::MulticastMessageController;
    using P = HDMIPortManager;
    using F = playerfailover::PlayerFailoverController;
    using K = playerfailover::KYBPairingController;
    R* receiver = &receiver_;
    S* sender = &sender_;
    W* wmi = wmi_.get();
    H* heartbeat = H::getInst();
    D* discovery = D::getInst();
    Keeper* keeper = keeper_.get();
    // A direct slot runs in the emitting thread before the emission returns, whatever thread its
    // object lives in. Connections without a type use Qt's default: direct if the signal is
    // emitted in the receiver object's thread, queued otherwise.
    constexpr auto direct = Qt::DirectConnection;
    constexpr auto queued = Qt::QueuedConnection;

    // 1, 2, 3
    connect(&socket_, &ipc::UDPSocket::notifyMessageReceived, receiver, &R::onMessageReceived);
    connect(sender, &S::notifyMessageSendToSocket, &socket_, &ipc::UDPSocket::sendDataToSocket, direct);
    // The braces make one list of member pointers, which needs a common type: a signal joining the
    // list must have the same parameters as the others.
    for (auto signal : {&R::notifyAdvanceSettingChangeResponse, &R::notifyKYBListChanged,
                        &R::notifyHeartBeatMonitorListChanged, &R::notifyHeartBeatSenderListChanged,
                        &R::notifyGetServiceVersionResponse})
        connect(receiver, signal, sender, &S::sendDataResponse);
    // The answer to the desktop's failover switch (the service writes it).
    connect(receiver, &R::notifyPlayerFailoverSettingResponse, sender, &S::sendDataResponse);
    // 4 to 7: only where the service keeps the watchdog.
    if (keeper) {
        // The receiver works on the keeper's own settings object here, so the two must not be
        // separated; without a keeper this function sets no store.
        receiver->setSettingsStore(keeper->settings());
        connect(receiver, &R::notifyAdvanceSettingChange, keeper, &Keeper::onAdvancedSettingChange);
        connect(receiver, &R::notifyDisable_watchdog_timer, keeper, &Keeper::disable_watchdog_timer);
        // The status argument is a reference, which Qt can't queue, so this signal has to be
        // emitted in the keeper's thread. The WMI controller's request goes through
        // connectWmiDisableRequest for that reason.
        connect(this, &WDTMain::notifyDisable_watchdog_timer, keeper, &Keeper::disable_watchdog_timer);
        connectWmiDisableRequest(wmi, keeper);
    }
    // 8 to 27
    connect(K::getInst(), &K::notifyKybListChanged, receiver, &R::setKYBListChanged);
    connect(heartbeat, &H::notifyHeartBeatSenderIPlist, receiver, &R::heartBeatSenderIpList);
    connect(heartbeat, &H::notifyHeartBeatMonitoringIPlist, receiver, &R::heartBeatMonitorList);
    // Runs against the two connections above: here the receiver asks and the heartbeat controller
    // is called.
    connect(receiver, &R::getHeartBeatSenderList, heartbeat, &H::getHeartBeatSenderList);
    connect(receiver, &R::notifyInvokeWMIcall, wmi, &W::invokeWMIcallForApplication);
    connect(receiver, &R::notifyInvokeLedWMIcall, wmi, &W::invokeWMIcallForLed);
    // The reply side is direct at each step, through the receiver and the sender to the socket.
    // Slots on this path may therefore run in the thread that emits the output, not in the
    // receiver's.
    connect(wmi, &W::notifyWMICallOutput, receiver, &R::setWMICallOutput, direct);
    connect(receiver, &R::notifyWMICallOutout, sender, &S::sendDataResponse, direct);
    connect(heartbeat, &H::notifyKybIsDown, wmi, &W::kybDownCall);
    // Direct, so the WMI controller has handled the new list before discovery goes on.
    connect(discovery, &D::notifyMulticastKYBListChanged, wmi, &W::multicastKybList, direct);
    connect(heartbeat, &H::notifySwitchToPort1, wmi, &W::kybUpCall);
    // Second way into kybUpCall, beside the heartbeat's switch to port 1: the own-address watch
    // can ask for the primary port too.
    connect(addressWatch_.get(), &networkMonitor::networkMonitorController::notifyNetworkUpSwitchToPrimaryPort, wmi,
            &W::kybUpCall);
    connect(heartbeat, &H::notifyWmiChangeLED_C_Color, wmi, &W::slotTAddWMICallToChangeLed_C_Color);
    // Direct here and from the receiver to the sender, so a heartbeat doesn't wait for the
    // receiver's event loop, even when that is busy.
    connect(alive_.get(), &serviceheartbeat::serviceheartbeatController::notifyServiceHeartbeatToSocket, receiver,
            &R::setServiceHeartBeat, direct);
    connect(receiver, &R::notifyServiceHeartbeat, sender, &S::sendDataResponse, direct);
    connect(heartbeat, &H::notifyNetworkConnectionDown, receiver, &R::setNetworkDownConnection);
    connect(receiver, &R::notifyNetworkConnection, sender, &S::sendDataResponse);
    connect(discovery, &D::IncorrectConnection, receiver, &R::setIncorrectkybConnection);
    connect(receiver, &R::notifyIncorrectConn, sender, &S::sendDataResponse);
    for (auto signal : {&R::SendPortConnectivity, &R::signalSetPairedInfoToApplication,
                        &R::signalCompatiblityToApplication, &R::signalSendStateRecFromConfigTool})
        connect(receiver, signal, sender, &S::sendDataResponse, direct);
    // 28 to 47: only where the wizard link and the failover controllers run.
    if (failoverCapable && wizardSocket_ && portManager_ && failover_) {
        P* ports = portManager_;
        // Wizard messages are parsed in the thread that emits them, and the two acknowledgement
        // signals below go back to the wizard socket directly as well.
        connect(wizardSocket_, &ipc::ConfigToolSocket::notifyMessageReceived, receiver, &R::parseConfigToolMessage,
                direct);
        connect(receiver, &R::sendAckToConfigTool, wizardSocket_, &ipc::ConfigToolSocket::sendDataToSocket, direct);
        connect(receiver, &R::sendAckMessageToConfigTool, wizardSocket_, &ipc::ConfigToolSocket::sendDataToSocket,
                direct);
        connect(receiver, &R::notifyToStartPortStatus, ports, &P::StartPortStatus);
        connect(ports, &P::notifyPortOpertionOnUi, receiver, &R::hdmiPortManagerOperation, direct);
        connect(ports, &P::notifySecondPortConnectedToWizard, receiver, &R::hdmiSecondPortConnectionToConfigTool);
        connect(ports, &P::notifySecondPortdisonnectedToWizard, receiver, &R::hdmiSecondPortdisconnectionToConfigTool);
        connect(ports, &P::notifyPrimaryPortConnectedToWizard, receiver, &R::hdmiPrimaryPortConnectionToConfigTool);
        connect(ports, &P::notifyConfigToolStateChanged, sender, &S::ConfigToolStatusUpdate, direct);
        // The EDID reads a secondary display id waits for come before any
        // later wizard command's action.
        receiver->holdWizardActionsWhile([wmi] { return wmi->edidReadsPending(); });
        // Counterpart of the hold above: the condition alone starts nothing, so this signal is
        // what has the receiver take up the actions held back. The condition captures the plain
        // WMI pointer, so the controller must outlive its use by the receiver.
        connect(wmi, &W::notifyEdidReadsQueued, receiver, &R::runWizardActions);
        connect(receiver, &R::notifyPrimaryEdidReceived, ports, &P::setPrimaryEdid);
        connect(receiver, &R::notifySecondaryEdidReceived, ports, &P::setSecondaryEdid);
        connect(receiver, &R::signalSetPairedInfoOnConfigurationEnd, ports, &P::slotSetPairedInfoOnConfigurationEnd);
        connect(receiver, &R::notifyStateMessageReceived, ports, &P::setKybConfigurationState);
        // StartPortStatus is also reached from the receiver's request above; from the WMI
        // controller it has returned before the emission does.
        connect(wmi, &W::notifyPortManagerToStartPortStatus, ports, &P::StartPortStatus, direct);
        connect(wmi, &W::notifyhpdInOutPortStatusChanged, ports, &P::SetMulticastCurrentPortStatus, direct);
        connect(receiver, &R::notifyPlayerFailoverSettingChange, failover_, &F::onPlayerFailoverSettingChange);
        // A start asked for by the port manager enters the same slot as a setting changed through
        // the receiver, so a change to that slot affects both.
        connect(ports, &P::notifyPlayerFailoverStart, failover_, &F::onPlayerFailoverSettingChange);
        connect(ports, &P::notifyFetchPrimaryDisplayDevice, receiver, &R::FetchPrimaryDisplayDeviceID, direct);
        connect(ports, &P::notifySetPrimaryDisplay, receiver, &R::setPrimaryDisplay, direct);
        connect(failover_, &F::notifyClearMulticastList, discovery, &D::clearMulticastList);
    }
    // 48 to 52
    connect(receiver, &R::notifyPortOperation, sender, &S::sendDataResponse, direct);
    // With the wizard link running, this is the second receiver of the signal: the port manager's
    // setKybConfigurationState was connected first and is called first when both calls are direct.
    // Moving this line above that block would reverse them.
    connect(receiver, &R::notifyStateMessageReceived, discovery, &D::slotConfigToolState);
    // Queued even within one thread: discovery's slot runs from its event loop after the WMI
    // controller's emission has returned, never nested inside it.
    connect(wmi, &W::notifyWMICallExecutedForKYBInfo, discovery, &D::onWMICallExecutedForKYBInfo, queued);
    connect(receiver, &R::notifyFetchPrimaryDisplayDeviceOperation, sender, &S::sendDataResponse, direct);
    connect(receiver, &R::notifySetPrimaryDisplayDevice, sender, &S::sendDataResponse, direct);
}

}  // namespace src
