// Start-up and state: what the board offers, the display side at start,
// the display ids and the own device record.
#include <QTimer>
#include <QtGlobal>

#include "XMLReadWriteControllerbase.h"
#include "common/wmi_method_ids.h"
#include "wmi/wmi_controller.h"

namespace WmiC {

// Finds out what the board can do, brings the display side up at service start and keeps the
// device record CurrentKyb_. CheckPlatformCapability has to run before init, because it sets
// playerFailover_ and init skips its steps while that flag is false. init takes the display mode
// from the board and the saved state, starts the worker, then fills in the display ids and the
// configuration state. Later changes come through setEdid and setKybState; a newly added second id
// schedules EDID reads through WmiClock. The worker runs alongside, so stateMutex_ guards the
// record and the id lists.
void WmiClock::after(std::chrono::milliseconds duration, QObject* context, std::function<void()> then) {
    QTimer::singleShot(duration, context, std::move(then));
}

void WmiController::IntializeComLibrary() {
    if (methods_) methods_->initializeCOMLib();
}

// A yes is remembered, while after a no or an error the next call asks again. Without methods_ the
// answer is no at once and the model check is not tried.
bool WmiController::CheckPlatformCapability() {
    if (platformSupported_) return true;
    if (!methods_) {
        qInfo("Product Not Capable");
        return false;
    }
    qInfo("Wmi method is not null. Checking Platform Capability with Board ID object is not NULL.");
    // Index 0 decides whether the board is supported at all; 1 to 5 ask for single features and
    // are put only after that yes.
    platformSupported_ = methods_->CheckPlatformCapabilityWithBoardID(0);
    if (platformSupported_) {
        if (deps_.settings) deps_.settings->readXML(XMLFileType::KYB_PLAYER_FAILOVER);
        playerFailover_ = methods_->CheckPlatformCapabilityWithBoardID(1);
        hardwareLed_ = methods_->CheckPlatformCapabilityWithBoardID(2);
        serverMonitor_ = methods_->CheckPlatformCapabilityWithBoardID(3);
        advancedSettings_ = methods_->CheckPlatformCapabilityWithBoardID(4);
        alwaysWdt_ = methods_->CheckPlatformCapabilityWithBoardID(5);
        wdtType_ = methods_->GetPlatformWdtDriverTypeWithBoardID();
        return true;
    }

    qInfo("Checking Platform Capability From TeskAPI");
    bool supported = false;
    // Without a model check the status starts out non-zero, so a missing check ends like a failed
    // one: false, with the feature flags left as they were.
    const unsigned int status = deps_.modelCheck ? deps_.modelCheck->IsModelSupported(&supported) : 0xFFFFF0FFu;
    if (status != 0) {
        qCritical("TeskAPI error %x", status);
        qInfo("Product Not Capable");
        return false;
    }
    qInfo("TeskAPI IsModelSupported %s", supported ? "true" : "false");
    // The model check answers just yes or no, so the features get fixed values. With
    // playerFailover_ false, init returns true without starting the worker.
    playerFailover_ = false;
    hardwareLed_ = false;
    advancedSettings_ = false;
    alwaysWdt_ = false;
    serverMonitor_ = true;
    wdtType_ = 1;
    platformSupported_ = supported;
    if (!supported) qInfo("Product Not Capable");
    return supported;
}

bool WmiController::init() {
    if (!playerFailover_) return true;
    // Comes first because the emulation step and SetKybConfigurationState both use the saved
    // configuration state.
    if (deps_.settings) deps_.settings->readXML(XMLFileType::KYB_STATE);
    setWMIDisplayEmulationBySW();
    setQeldControllerModeSW();
    ServiceStartInitializeSwitch(PRIORITY_SERVICE);
    // From here the worker runs beside the remaining steps.
    StartWmiCallThread();
    InitializeEDIDList();
    SetConnectedPorts(PRIORITY_SERVICE);
    SetKybConfigurationState();
    return true;
}

// Falls back to SetDisplayEmulationMode in three cases: the call fails, its status byte out[0] is
// non-zero, or the mode in out[2] is 0. swCallSupport_ ends true only when none of them applies.
void WmiController::setWMIDisplayEmulationBySW() {
    g_wmi_args_t args{{1, 0, 0, 0}};
    wmi_output_t output{};
    const unsigned char code = onWmiMethodCall(GET_DISPLAY_EMULATION_FOR_SWCTRL, &args, &output);
    if (code != 0) {
        qCritical("Display Emulation call is failed from 505 - Error Code - [%d]", code);
        swCallSupport_ = false;
        SetDisplayEmulationMode();
        return;
    }
    const int status = output.out[0];
    if (status != 0) {
        swCallSupport_ = false;
        SetDisplayEmulationMode();
        qInfo("Failed - Unable to get the Display Emulation mode for Software value. Error code - [%d]", status);
        return;
    }
    swCallSupport_ = true;
    const int swValue = output.out[1];
    const int saved = deps_.settings ? deps_.settings->getKybCurrentConfigurationState() : 0;
    const int value = output.out[2];
    displayEmulation_ = value;
    qInfo("Display Emulation value from BIOS : [%d], Display Emulation value from XML :[%d] ", value, saved);
    // Saved states 2 and 7 outrank the board's mode in the record. With value 2 and saved 7,
    // displayEmulation_ stays 2 but CurrentKyb_.displayMode becomes 3; with saved 4 both are 2.
    if (value != 0) {
        if (saved == 2) {
            setDisplayMode(1);
            qInfo("Display Emulation set to Normal via 506: %d", 1);
        } else if (saved == 7) {
            setDisplayMode(3);
            qInfo("Display Emulation set to PERSISTENT via 506: %d", 3);
        } else {
            setDisplayMode(value);
        }
    } else {
        // Mode 0 counts as no answer although the status was good, so the support flag set above
        // is taken back.
        qInfo("Failed - Unable to get the Display Emulation mode for Software value. Error code - [%d]", status);
        swCallSupport_ = false;
        SetDisplayEmulationMode();
    }
    qInfo("Display SW Value : %d", swValue);
}

void WmiController::setQeldControllerModeSW() {
    g_wmi_args_t args{{1, 1, 0, 0}};
    wmi_output_t output{};
    onWmiMethodCall(SET_QELD_CONTROLLER_MODE_SW, &args, &output);
}

// The fallback reads the mode from out[1], not out[2]. If this call fails too, displayEmulation_
// and the recorded mode keep their earlier values.
void WmiController::SetDisplayEmulationMode() {
    g_wmi_args_t args{{1, 0, 0, 0}};
    wmi_output_t output{};
    const unsigned char code = onWmiMethodCall(GET_DISPLAY_EMULATION_MODE_ID, &args, &output);
    if (code != 0) {
        qCritical("Display Emulation call is failed - Error Code - [%d]", code);
        return;
    }
    const int mode = output.out[1];
    displayEmulation_ = mode;
    setDisplayMode(mode);
    qInfo("Display Emulation Value on service start from BIOS: %d", mode);
}

// Changes the record and sends nothing to the board. It takes stateMutex_ itself, so a caller must
// not already hold it.
void WmiController::setDisplayMode(int mode) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    CurrentKyb_.displayMode = mode;
}

void WmiController::setConnectedPortsOfKyb(int ports) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    CurrentKyb_.ports = ports;
}

// The number of ids restored here steers setEdid: with two saved, a new secondary id replaces the
// second entry and starts no reads; with one saved, it is appended and does.
void WmiController::InitializeEDIDList() {
    const QList<st_edidDetail> saved = deps_.settings ? deps_.settings->getEdidMap() : QList<st_edidDetail>{};
    QList<QString> ids;
    for (const st_edidDetail& d : saved) ids.append(QString::fromUtf8(d.edid));
    std::lock_guard<std::mutex> lock(stateMutex_);
    edidList_ = ids;
    CurrentKyb_.edidList = ids;
}

// Works on the id list by its length. Primary A then secondary B gives {A, B} and one wait;
// secondary C then gives {A, C} with no new wait. A secondary id that arrives while the list is
// empty is not stored.
void WmiController::setEdid(EdidType type, const QString& id) {
    const QByteArray idText = id.toUtf8();
    enum { kNothing, kPrimary, kSecondaryFirst, kSecondaryAgain } change = kNothing;
    bool sameAsPrimary = false;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (type == PRIMARY_EDID) {
            primaryEdid_ = id;
            // A new primary drops the secondary from the list, so the next secondary id counts as
            // the first again and starts new reads.
            edidList_ = {id};
            change = kPrimary;
        } else if (type == SECONDARY_EDID && edidList_.size() == 1) {
            secondaryEdid_ = id;
            sameAsPrimary = secondaryEdid_ == primaryEdid_;
            // In the list at once: the same id again, while the reads wait,
            // is a replacement and starts no second wait.
            edidList_.append(id);
            change = kSecondaryFirst;
        } else if (type == SECONDARY_EDID && edidList_.size() >= 2) {
            secondaryEdid_ = id;
            edidList_[1] = id;
            change = kSecondaryAgain;
        }
        CurrentKyb_.edidList = edidList_;
    }
    // Logging and scheduling happen after the lock is released; the choice made under it is
    // carried out here in change.
    switch (change) {
        case kPrimary:
            qInfo("Primary Edid  - [%s] set to WMI Controller", idText.constData());
            break;
        case kSecondaryFirst:
            if (sameAsPrimary) qInfo("Primary Edid is same as secondary edid");
            qInfo("Secondary Edid  - [%s] set to WMI Controller", idText.constData());
            // Both displays are named now: read their makers again, once the
            // displays have settled. The wait holds no thread; the wizard
            // link holds its later commands' actions until the reads are queued.
            edidReadsPending_ = true;
            clock_->after(clock_->edidDelay(), this, [this] { SetTvDetailsUsingWMI(); });
            break;
        case kSecondaryAgain:
            qInfo("Secondary Edid  - [%s] set to WMI Controller", idText.constData());
            break;
        case kNothing:
            break;
    }
}

// Old records are cleared before the reads are queued, so that answers for the new displays do not
// mix with earlier ones.
void WmiController::SetTvDetailsUsingWMI() {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        edidRecords_.clear();
    }
    g_wmi_args_t port1{{1, 0, 0, 0}};
    g_wmi_args_t port2{{2, 0, 0, 0}};
    onWMIClassMethodCall(GET_EDID_INFO_ON_HDMI_PORT_ID, &port1, nullptr, PRIORITY_SERVICE, 1);
    onWMIClassMethodCall(GET_EDID_INFO_ON_HDMI_PORT_ID, &port2, nullptr, PRIORITY_SERVICE, 1);
    qInfo("EDID reads of both ports queued");
    // The exchange clears the flag and tests it in one step: if two waits were started before the
    // first ended, the signal goes out once.
    if (edidReadsPending_.exchange(false)) emit notifyEdidReadsQueued();
}

// State 0 is a reset: it also deletes the saved EDID and pairing files and empties the ids. Other
// states change just the state value.
void WmiController::setKybState(int state) {
    configurationState_ = state;
    qInfo("Setting KYB Configuration State to [%d] in WMI Controller", state);
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        CurrentKyb_.currentState = state;
    }
    if (state != 0) return;
    if (deps_.settings) {
        deps_.settings->DeleteXml(XMLFileType::EDID_SETTING);
        deps_.settings->DeleteXml(XMLFileType::PAIRED_INFO);
    }
    // Locked a second time so that stateMutex_ is not held while the files are deleted.
    std::lock_guard<std::mutex> lock(stateMutex_);
    CurrentKyb_.edidList.clear();
    primaryEdid_.clear();
    secondaryEdid_.clear();
    edidList_.clear();
}

// Saved states 2 and 7 become 0 here, like unknown values. Code that must tell them apart, such as
// the emulation step, reads the saved value directly.
int WmiController::GetState(int kybState) const {
    switch (kybState) {
        case 1: return 1;
        case 3: return 3;
        case 4: return 4;
        case 5: return 5;
        case 6: return 6;
        default: return 0;
    }
}

void WmiController::SetKybConfigurationState() {
    const int saved = deps_.settings ? deps_.settings->getKybCurrentConfigurationState() : 0;
    const int state = GetState(saved);
    configurationState_ = state;
    std::lock_guard<std::mutex> lock(stateMutex_);
    CurrentKyb_.currentState = state;
}

void WmiController::SetCurrentDisplayState() {
    const int saved = deps_.settings ? deps_.settings->getKybCurrentConfigurationState() : 0;
    // Without settings, saved is 0 and the method returns here, so the unguarded use of settings
    // below relies on this test.
    if (saved != 1 && saved != 2 && saved != 5 && saved != 7) return;
    const int displayState = deps_.settings->getKybCurrentDisplayState();
    qInfo("Display State - [%d]", displayState);
    emit notifyPortManagerToStartPortStatus(displayState);
}

// Returns a copy made under the lock, so the caller's record does not follow later changes.
ConfigKYBDetail WmiController::getCurrentKyb() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return CurrentKyb_;
}

}  // namespace WmiC
