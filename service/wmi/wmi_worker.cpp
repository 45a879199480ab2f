// The worker thread and one cycle of it.
#include <QtGlobal>
#include <cstring>

#include "XMLReadWriteControllerbase.h"
#include "common/kyb_ip_address.h"
#include "common/wmi_method_ids.h"
#include "wmi/wmi_controller.h"

namespace WmiC {

// Runs the queued WMI calls on one worker thread, one message per cycle with a pause between
// cycles. When the queue is empty the cycle queues a pin-state read for both HDMI ports, so
// polling fills the idle time. Answers go out by signal or, for service calls, to
// handleServiceResult. A second start stops the old thread first, and running_ must be true before
// the new one is created or its loop would end at once.
void WmiController::StartWmiCallThread() {
    qInfo("Starting HPD_IN/OUT Status Thread");
    if (worker_) {
        qInfo("Stopping before Starting HPD_IN/OUT Status Thread");
        StopWMICallThread();
        qInfo("Successfully Stopped HPD_IN/OUT before Starting HPD_IN/OUT Status Thread");
    }
    running_ = true;
    worker_ = std::make_unique<std::thread>([this] { StartWMICalls(); });
    qInfo("HPD_IN/OUT Status Thread started successfully");
}

// Must be called from a thread other than the worker, which cannot join itself.
void WmiController::StopWMICallThread() {
    if (!worker_) return;
    qInfo("Stopping HPD_IN/OUT Status Thread");
    {
        // The flag changes under the mutex the worker waits with; otherwise the wake-up could fall
        // between its test of running_ and its sleep, and be lost until the pause ran out.
        std::lock_guard<std::mutex> lock(threadMutex_);
        running_ = false;
    }
    // The pause between calls ends at once; a call under way finishes.
    wakeWorker_.notify_all();
    if (worker_->joinable()) worker_->join();
    worker_.reset();
    qInfo("HPD_IN/OUT Status Thread stopped Successfully");
}

void WmiController::StartWMICalls() {
    while (running_) {
        invokeWmiCallFromQueue();
        std::unique_lock<std::mutex> lock(threadMutex_);
        wakeWorker_.wait_for(lock, clock_->pacing(), [this] { return !running_; });
    }
}

bool WmiController::IsNetPresent() const {
    const auto active = playerfailover::KYBIPAddress(deps_.interfaces).getActiveNetworks();
    return active.contains(QNetworkInterface::Ethernet) || active.contains(QNetworkInterface::Wifi);
}

// The network is looked up only when the primary port is connected. Missing settings or a failover
// value of 0 also refuse the switch, with the same log line.
bool WmiController::mayRunSwitchToPort1() {
    if (!primaryPortConnected_ || !IsNetPresent() || !deps_.settings || deps_.settings->getPlayerFailOverValue() == 0) {
        qWarning("Primary Port NOT conencted");
        return false;
    }
    if (heldOnSecondary_) {
        qWarning("Switch to port 1 skipped: the display stays on port 2 while the partner is silent");
        return false;
    }
    return true;
}

void WmiController::invokeWmiCallFromQueue() {
    bool empty = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        empty = heap_.empty();
    }
    if (empty) {
        // Only the idle polling stops during an emulation change; messages already queued are
        // still taken.
        if (emulationChangeInProgress_) {
            qInfo("SW Call 506 is in progress - 1");
            return;
        }
        g_wmi_args_t port1{{1, 0, 0, 0}};
        g_wmi_args_t port2{{2, 0, 0, 0}};
        // Two reads are queued but one message runs per cycle, so the other waits for a later
        // cycle and the queue is not refilled until it is empty again.
        onWMIClassMethodCall(GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID, &port1, nullptr, PRIORITY_HPD_PORT1, 1);
        onWMIClassMethodCall(GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID, &port2, nullptr, PRIORITY_HPD_PORT2, 1);
    }

    WMIMessage message;
    if (!takeTop(message)) return;
    if (!message.pWmiArg || !message.pWmiOutput) {
        qWarning("Memory Not allocated for [%x]", static_cast<unsigned>(message.nMethodID));
        return;
    }
    const unsigned char* a = message.pWmiArg->arg;
    // Only a service call that switches to port 1 is held to these conditions. A refused message
    // has already left the queue and is dropped, not retried.
    if (message.nMethodID == SWITCH_HDMI_DISPLAY_DEVICE_TO_ID && a[0] == 1 && message.isServiceCall != 0 &&
        !mayRunSwitchToPort1())
        return;

    const unsigned char code = onWmiMethodCall(message.nMethodID, message.pWmiArg.get(), message.pWmiOutput.get());
    qInfo("WMI Method Executed from Queue with Message ID - [%d], Service Call - [%d], arg0 - [%d], arg1 - [%d], "
          "arg2 - [%d], arg3 - [%d] to WMI Message Queue",
          message.nMethodID, message.isServiceCall, a[0], a[1], a[2], a[3]);

    // These callers get the block as the call left it; the status correction below is for service
    // calls.
    if (message.isServiceCall == 0) {
        wmi_output_t copy;
        std::memcpy(&copy, message.pWmiOutput.get(), sizeof copy);
        emit notifyWMICallOutput(copy, message.nMethodID);
        return;
    }
    // A call the emulation change refused never reached the driver: its
    // zeroed block would read as success.
    if (code == kRefusedWhileEmulationChanges) return;
    // A call that failed before the driver answered leaves the zeroed block,
    // whose status byte would read as success.
    if (code != 0 && message.pWmiOutput->out[0] == 0) message.pWmiOutput->out[0] = code;
    // With code 5 and out[0] 0 the handler sees status 5; a status of 3 already in out[0] stays 3.
    handleServiceResult(message);
}

}  // namespace WmiC
