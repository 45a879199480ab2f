// The configuration state machine the wizard drives, and the reset.
#include <QMutexLocker>

#include "XMLReadWriteControllerbase.h"
#include "common/port_type.h"
#include "common/qeld_state.h"
#include "hdmi_port_manager.h"
#include "kyb_pairing_controller.h"
#include "wmi/wmi_controller.h"

// Reset and end are handled completely in their own branches and return. Start does its clearing
// and then continues as NOT_CONFIGURED. Every other state goes straight on: it is stored, the
// display state is adjusted, a write is requested, and the pairing information is updated last.
void HDMIPortManager::setKybConfigurationState(int state) {
    // Held to the end, including the call to resetKYBtoUnConfiguredState, which locks it again, so
    // this mutex has to be recursive. Directly connected slots also run with it held.
    QMutexLocker lock(&stateMutex_);
    qInfo("Setting KYB Configuration State to [%d]", state);

    if (state == RESET_KYB) {
        resetKYBtoUnConfiguredState(NOT_CONFIGURED);
        return;
    }
    // Returns before storeConfigurationState, so ending the tool leaves the stored configuration
    // state as it was.
    if (state == CONFIG_END) {
        qInfo("Config tool is stopped");
        deps_.settings->requestWrite(XMLFileType::PAIRED_INFO);
        deps_.settings->setConfigToolStatus(0);
        deps_.settings->requestWrite(XMLFileType::KYB_STATE);
        emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
        StartPortStatus(PORT_OPERATION_COMPLETE);
        emit notifyConfigToolStateChanged(CONFIG_END);
        return;
    }
    if (state == CONFIG_START) {
        qInfo("Config tool is started");
        setPairTable({});
        deps_.pairing->DeletePairedInfo();
        deps_.settings->DeleteXml(XMLFileType::EDID_SETTING);
        deps_.settings->DeleteXml(XMLFileType::PAIRED_INFO);
        // With failover off the start request below stores the value itself
        // and runs the switch-on; stored first, the switch-on would find it
        // on and do nothing.
        const bool failoverWasOn = deps_.settings->getPlayerFailOverValue() != 0;
        if (failoverWasOn) {
            deps_.settings->requestFailOverValue(1);
        }
        deps_.settings->setConfigToolStatus(1);
        deps_.settings->requestWrite(XMLFileType::KYB_STATE);
        emit notifyConfigToolStateChanged(CONFIG_START);
        emit notifyPlayerFailoverStart(1);
        qInfo("State Received [%d]", NOT_CONFIGURED);
        // The rest of the function then treats a start like NOT_CONFIGURED: that is the state
        // stored, the switch leaves the display state alone, and the pairs are cleared once more
        // at the end.
        state = NOT_CONFIGURED;
    }

    storeConfigurationState(state);
    switch (state) {
        case PRIMARY_CONFIGURED:
        case FULLY_CONFIGURED:
            emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
            qInfo("State - [%d]. Setting Display state to [%d]", state, 6);
            deps_.settings->setKybDisplayState(6);
            // Both states set 6 first; a full configuration then moves on to 4, so
            // PRIMARY_CONFIGURED ends at 6 and FULLY_CONFIGURED at 4.
            if (state == FULLY_CONFIGURED) {
                qInfo("State - [%d].QELD_STATE::FULLY_CONFIGURED-Setting Display state to [%d]", 6, 4);
                deps_.settings->setKybDisplayState(4);
            }
            break;
        case PERSISTENT_MODE_DISABLE:
            // The state is stored whether or not a disable was requested; only the display state
            // depends on the request.
            if (disableRequested_) {
                qInfo("State - [%d]. QELD_STATE::PERSISTENT_MODE_DISABLE-Setting Display state to [%d]", 2, 3);
                deps_.settings->setKybDisplayState(3);
            }
            break;
        case PERSISTENT_MODE_ENABLE:
            if (enableRequested_) {
                qInfo("State - [%d]. QELD_STATE::PERSISTENT_MODE_ENABLE-Setting Display state to [%d]", 7, 4);
                deps_.settings->setKybDisplayState(4);
                emit notifyConfigToolStateChanged(PERSISTENT_MODE_ENABLE);
            }
            break;
        case CONFIG_IN_PROGRESS: {
            // Stays -1 when none of the three timers runs, and the display state is then left
            // unchanged. The order ranks them: with the primary and a secondary timer both active,
            // the primary port is shown.
            int display = -1;
            if (primaryTimer_.isActive())
                display = PRIMARY_PORT_CONNECT;
            else if (secondaryConnectTimer_.isActive())
                display = SECONDARY_PORT_CONNECT;
            else if (secondaryDisconnectTimer_.isActive())
                display = SECONDARY_PORT_DISCONNECT;
            if (display >= 0) {
                qInfo("State - [%d]. Setting Display state to [%d]", 1, display);
                deps_.settings->setKybDisplayState(display);
            }
            break;
        }
        case PARTIAL_CONFIG:
            emit notifyPortOpertionOnUi(SECONDARY_PORT_CONNECT);
            qInfo("State - [%d]. QELD_STATE::PARTIAL_CONFIG-Setting Display state to [%d]", 5, 1);
            deps_.settings->setKybDisplayState(1);
            break;
        default:
            break;
    }
    deps_.settings->requestWrite(XMLFileType::KYB_STATE);

    if (state == FULLY_CONFIGURED) {
        qInfo("State - [%d]. Creating Paired Information", 6);
        // The order matters: the saved pairs are read, then handed to the pairing controller, and
        // only then does CreatePairedInfo run, which takes no list of its own.
        deps_.settings->readXML(XMLFileType::PAIRED_INFO);
        deps_.pairing->setConfiguredKYBPairingist(deps_.settings->getConfiguredPairedInfoSaved());
        deps_.pairing->CreatePairedInfo();
        emit notifyConfigToolStateChanged(FULLY_CONFIGURED);
        updateKybInfo();
    } else if (state == NOT_CONFIGURED) {
        // The table is emptied before updateKybInfo, so the update does not run with the old pairs
        // still in it.
        setPairTable({});
        updateKybInfo();
        qInfo("State - [%d]. Deleting Paired Information", 0);
        deps_.pairing->DeletePairedInfo();
        qInfo("State - [%d]. Updating Multicast information about NOT_CONFIGURED STATE", 0);
    } else {
        updateKybInfo();
    }
}

// Can be called on its own or from setKybConfigurationState with the lock already held. The
// notices go out first, so a directly connected slot runs before the pairs are deleted.
void HDMIPortManager::resetKYBtoUnConfiguredState(int state) {
    QMutexLocker lock(&stateMutex_);
    emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
    emit notifyConfigToolStateChanged(RESET_KYB);
    deps_.pairing->DeletePairedInfo();
    setPairTable({});
    storeConfigurationState(state);
    // The same number is stored as the configuration state and requested as the failover value, so
    // the argument decides both; keep that in mind before passing anything but NOT_CONFIGURED.
    deps_.settings->requestFailOverValue(state);
    if (deps_.settings->getHardwareLEDSupportSetting()) {
        qInfo("LED C:: sending off during configuration");
        deps_.pairing->invokeLedColorLEDC(LED_OFF);
    }
    deps_.settings->setConfigToolStatus(0);
    deps_.settings->requestWrite(XMLFileType::KYB_STATE);
    // The disable call is added only when both checks pass; otherwise the reset ends without
    // touching persistent mode.
    if (displayMode() == 3 && deps_.wmi->getSWCallSupport()) {
        qInfo("Message to Disable Persistent Mode is received get sw support");
        deps_.wmi->AddWMICallToDisablePersistentMode(WmiC::PRIORITY_SERVICE);
    }
}
