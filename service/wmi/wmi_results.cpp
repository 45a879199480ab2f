// What the service makes of the results of its own calls.
#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>
#include <algorithm>

#include "XMLReadWriteControllerbase.h"
#include "common/edid_manufacturer.h"
#include "common/program_directory.h"
#include "common/wmi_method_ids.h"
#include "platform/host.h"
#include "wmi/wmi_controller.h"

namespace WmiC {
namespace {

// The command has ten seconds to finish. A failure is logged and the process simply carries on,
// with no second attempt.
void restartNow() {
    platform::RunOptions options;
    options.timeout = std::chrono::milliseconds(10000);
    if (!platform::run({"shutdown", "-r", "now"}, options).ok()) qCritical("Reboot - the restart was refused");
}

}  // namespace

// Routes a finished call by its method id. The first output byte is the status, 0 for success, and
// the first argument is the port for the HDMI port methods; for the emulation methods that byte is
// an ordinary argument and goes unused here. Results of methods without a case are ignored.
void WmiController::handleServiceResult(const WMIMessage& message) {
    const wmi_output_t& result = *message.pWmiOutput;
    const int status = result.out[0];
    const int port = message.pWmiArg->arg[0];
    switch (message.nMethodID) {
        case GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID:
            handlePortStatus(port, result);
            break;
        case GET_EDID_INFO_ON_HDMI_PORT_ID:
            handleEdid(port, result);
            break;
        case SWITCH_HDMI_DISPLAY_DEVICE_TO_ID:
            if (status == 0)
                qInfo("Success - Switching display is successful on Port - [%d]", port);
            else
                qInfo("Error - Failed to switch display on Port - [%d]", port);
            break;
        case GET_DISPLAY_EMULATION_MODE_ID:
            handleEmulationMode(result);
            break;
        case GET_DISPLAY_EMULATION_FOR_SWCTRL:
            if (status == 0) {
                swCallSupport_ = true;
                qInfo("Display SW Value : %d", result.out[1]);
            } else {
                swCallSupport_ = false;
                qInfo("Failed - Unable to get the Display Emulation mode for Software value. Error code - [%d]", status);
            }
            break;
        case SET_DISPLAY_EMULATION_FOR_SWCTRL:
            handleEmulationChange(result);
            break;
        default:
            break;
    }
}

// Works over a pair of reads: port 1's value is remembered, and port 2's result completes the
// picture and triggers the comparison. With port 1 returning 0x10 in its second byte, (0x10 >> 4)
// & 1 = 1; with port 2 returning 0, the new status is 1 + 2 * 0 = 1.
void WmiController::handlePortStatus(int port, const wmi_output_t& result) {
    // Cleared ahead of the status check, so a failed read on either port leaves the primary port
    // counted as not connected.
    primaryPortConnected_ = false;
    if (result.out[0] != 0) return;
    // A successful read of port 1 opens a new round, so port 2's value from the previous round
    // must not linger.
    if (port == 1) m_port_[0] = m_port_[1] = 0;
    const int hotPlug = (result.out[1] >> 4) & 1;
    if (port == 1) m_port_[1] = hotPlug;
    if (port == 2) m_port_[0] = hotPlug;

    if (m_port_[1] == 1) {
        primaryPortConnected_ = true;
        if (port == 1) {
            invokeWMIcall(g_wmi_args_t{{1, 0, 0, 0}}, SWITCH_HDMI_DISPLAY_DEVICE_TO_ID, PRIORITY_SWITCH_PORT1);
            return;
        }
    }
    if (port != 2) return;

    const int old = portStatus_;
    const int now = m_port_[1] + 2 * m_port_[0];
    qInfo("TODO::Remove log HDMI_IN Port Status is Changed from [%d] to [%d]", old, now);
    if (now != old) {
        qInfo("HDMI_IN Port Status is Changed from [%d] to [%d]", old, now);
        const auto p = peers();
        // Looks at bit 0 alone. Going from 3 to 2 is a disconnect of port 1; going from 1 to 3
        // concerns port 2, so neither branch runs, though the new status is still stored and
        // announced below.
        if ((old & 1) && !(now & 1)) {
            if (deps_.settings && deps_.settings->getHardwareLEDSupportSetting())
                invokeWMIcallForLed(LED_RED, LEDData::kHeartbeatLedByte, SET_UPDATE_LED_GROUP_ATTRIBUTE);
            if (p) p->setHeartBeatSendStatus(false);
            qInfo("Primary Port of KYB Got disconnected. Stopping HeartBeat Status");
        }
        if (!(old & 1) && (now & 1)) {
            qInfo("Primary Port of KYB Got connected.");
            if (deps_.settings && deps_.settings->getPlayerFailOverValue()) {
                // The pairing is refreshed before the heartbeat is switched on again; keep this
                // order.
                if (p) p->refreshPairing();
                qInfo("Primary Port of KYB Got connected. Calling KYB IPs refresh");
                if (p) p->setHeartBeatSendStatus(true);
                qInfo("Primary Port of KYB Got connected. Started HeartBeat Status");
            }
            // Done whether or not failover is enabled. It also ends a hold on port 2 left by
            // kybDownCall.
            ServiceStartInitializeSwitch(PRIORITY_SWITCH_PORT1);
        }
        // Stored before the signal, and also when the signal is held back, so a change seen during
        // an emulation change is not announced by a later poll with the same status.
        portStatus_ = now;
        setConnectedPortsOfKyb(now);
        if (emulationChangeInProgress_)
            qInfo("BIOS:: Port Status is Changed from [%d] on execute [%d]", now, SET_DISPLAY_EMULATION_FOR_SWCTRL);
        else
            emit notifyhpdInOutPortStatusChanged();
    }
    // exchange returns the previous value, so the signal goes out once, after the first successful
    // read of port 2, even if the port status did not change.
    if (!kybInfoSignalled_.exchange(true)) {
        qInfo("Emit signal to notify and setup Current KYB info in muticast message");
        emit notifyWMICallExecutedForKYBInfo();
    }
}

// Stores one record per port and then saves the list. A failed read still gives a record, with the
// display id and "XX" as manufacturer, so the port keeps its place in the list.
void WmiController::handleEdid(int port, const wmi_output_t& result) {
    QString id;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (port == 1) id = primaryEdid_;
        if (port == 2) id = secondaryEdid_;
    }
    st_edidDetail record;
    record.edid = id.toUtf8();
    if (result.out[0] != 0) {
        qCritical("Failed - EDID method call is unsuccessful on port - %d", port);
        record.manufactureName = "XX";
    } else {
        record.manufactureName = edidManufacturer(result.out, 128);
        qInfo("Get Edid value is returned as non-zero, with success. Writing the manufacture name");
    }
    qInfo("Edid details set for port [%d] to : [%s] ------ manufacture name - [%s]", port, record.edid.constData(),
          record.manufactureName.constData());
    QList<st_edidDetail> records;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Each port has its own place: a read that runs again (or one that
        // was already under way when the records were cleared) replaces it
        // rather than adding a third record.
        const qsizetype at = std::clamp<qsizetype>(port - 1, 0, edidRecords_.size());
        if (at < edidRecords_.size())
            edidRecords_[at] = record;
        else
            edidRecords_.append(record);
        // A copy is taken so that the settings are updated and the file written without holding
        // the state lock.
        records = edidRecords_;
    }
    if (deps_.settings) {
        deps_.settings->setEDIDInfo(records);
        deps_.settings->writeXML(XMLFileType::EDID_SETTING);
    }
}

// A failed query counts as mode 1, the value displayEmulation_ also starts with. Output bytes 0, 3
// give mode 3; a non-zero first byte gives 1 whatever follows.
void WmiController::handleEmulationMode(const wmi_output_t& result) {
    const int value = result.out[0] != 0 ? 1 : result.out[1];
    displayEmulation_ = value;
    qInfo("Display Emulation Value : %d", value);
    setDisplayMode(value);
}

// A refusal is recorded and logged and the service runs on. Success leads to a restart of the
// machine, with the watchdog field cleared and the switch-off signal sent beforehand.
void WmiController::handleEmulationChange(const wmi_output_t& result) {
    const int status = result.out[0];
    if (status != 0) {
        emulationChanged_ = false;
        qInfo("Failed - Unable to set the Display Emulation mode by SW call. Error code - [%d]", status);
        return;
    }
    emulationChanged_ = true;
    qInfo("SUCCESS - Able to execute Display emulation mode by SW call");
    int* advanced = deps_.settings ? deps_.settings->getAdvanceSetting() : nullptr;
    if (advanced) advanced[1] = 0;  // the watchdog-enabled field
    qInfo("Reboot - Now");
    // The watchdog keeper lives in the main thread, and Qt cannot queue the
    // signal's reference argument to it: the switch-off is emitted there,
    // where the keeper takes it at once, and the restart follows it.
    auto switchOffAndRestart = [this, advanced] {
        // The answer lives on this stack frame, so it is valid just for slots called directly
        // during the emit.
        AdvancedSettingsStatus answer;
        emit notifyDisable_watchdog_timer(advanced, common::programDirectory(), answer);
        restartNow();
    };
    // Off the controller's own thread the work is posted to that thread's event loop and this call
    // returns at once. Already on it, or with no application object whose loop could deliver the
    // call, it runs right here.
    if (QCoreApplication::instance() && thread() != QThread::currentThread())
        QMetaObject::invokeMethod(this, switchOffAndRestart, Qt::QueuedConnection);
    else
        switchOffAndRestart();
}

}  // namespace WmiC
