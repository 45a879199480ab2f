/*
 * Wires the loopback link, the watchdog keeper and the WMI controller to the receiver. Commands go
 * from the socket to the receiver, and its replies return through the sender to the same socket.
 * The connection types decide which thread each step runs on.
 */
#include "loopback_wiring.h"

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "WatchDogTimerController.h"
#include "wmi/wmi_controller.h"

namespace ipc {

void connectLoopbackLink(UDPSocket& socket, IPCSocketSender& sender, IPCMessageReceiver& receiver) {
    // The default type calls the slot directly only while the socket emits on the receiver's
    // thread. The command's payload lives just for that call, so moving either object to another
    // thread would leave a queued command with a dangling pointer.
    QObject::connect(&socket, &UDPSocket::notifyMessageReceived, &receiver, &IPCMessageReceiver::onMessageReceived);
    QObject::connect(&sender, &IPCSocketSender::notifyMessageSendToSocket, &socket, &UDPSocket::sendDataToSocket,
                     Qt::DirectConnection);
    using R = IPCMessageReceiver;
    // With the default type, a reply raised on a thread other than the sender's is queued to the
    // sender's thread.
    for (auto signal : {&R::notifyAdvanceSettingChangeResponse, &R::notifyPlayerFailoverSettingResponse,
                        &R::notifyKYBListChanged,
                        &R::notifyHeartBeatMonitorListChanged, &R::notifyHeartBeatSenderListChanged,
                        &R::notifyGetServiceVersionResponse, &R::notifyNetworkConnection, &R::notifyIncorrectConn})
        QObject::connect(&receiver, signal, &sender, &IPCSocketSender::sendDataResponse);
    // Raised on other threads (WMI worker, alive notice) or by the port
    // manager: sent where they are raised.
    for (auto signal : {&R::notifyWMICallOutout, &R::notifyServiceHeartbeat, &R::signalSendStateRecFromConfigTool,
                        &R::notifyPortOperation, &R::notifyFetchPrimaryDisplayDeviceOperation,
                        &R::notifySetPrimaryDisplayDevice})
        QObject::connect(&receiver, signal, &sender, &IPCSocketSender::sendDataResponse, Qt::DirectConnection);
}

void connectWatchdogKeeper(IPCMessageReceiver& receiver, WatchDogTimer::WatchDogTimerController& keeper) {
    // The receiver gets the keeper's own store, so both work on the same settings.
    receiver.setSettingsStore(keeper.settings());
    QObject::connect(&receiver, &IPCMessageReceiver::notifyAdvanceSettingChange, &keeper,
                     &WatchDogTimer::WatchDogTimerController::onAdvancedSettingChange);
    QObject::connect(&receiver, &IPCMessageReceiver::notifyDisable_watchdog_timer, &keeper,
                     &WatchDogTimer::WatchDogTimerController::disable_watchdog_timer);
}

void connectWmiController(IPCMessageReceiver& receiver, WmiC::WmiController& wmi) {
    QObject::connect(&receiver, &IPCMessageReceiver::notifyInvokeWMIcall, &wmi,
                     &WmiC::WmiController::invokeWMIcallForApplication);
    QObject::connect(&receiver, &IPCMessageReceiver::notifyInvokeLedWMIcall, &wmi,
                     &WmiC::WmiController::invokeWMIcallForLed);
    // Direct, so setWMICallOutput runs on whichever thread raised the output and must not assume
    // the receiver's.
    QObject::connect(&wmi, &WmiC::WmiController::notifyWMICallOutput, &receiver,
                     &IPCMessageReceiver::setWMICallOutput, Qt::DirectConnection);
}

}  // namespace ipc
