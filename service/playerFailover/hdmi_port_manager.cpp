// Construction, the port operations and their checks.
#include "hdmi_port_manager.h"

#include <QMutexLocker>

#include "XMLReadWriteControllerbase.h"
#include "common/port_type.h"
#include "common/qeld_state.h"
#include "common/record_metatypes.h"
#include "kyb_pairing_controller.h"
#include "multicast_message_controller.h"
#include "wmi/wmi_controller.h"

// Delegates with an empty PortManagerDeps, so the manager runs on the service's own controllers;
// the other constructor takes whichever ones the caller passes.
HDMIPortManager::HDMIPortManager(QObject* parent) : HDMIPortManager(playerfailover::PortManagerDeps{}, parent) {}

HDMIPortManager::HDMIPortManager(playerfailover::PortManagerDeps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    // A slot here takes QList<PairedInfoStruct> over an automatic connection; between threads Qt
    // queues it, and a queued argument needs a registered type.
    registerRecordMetaTypes();
    // Has to come before the first use of deps_: the lines below already call through settings and
    // pairing.
    playerfailover::fillServiceDefaults(deps_);
    // No interval until a check has missed: the first check of each kind runs at once.
    primaryTimer_.setInterval(0);
    secondaryConnectTimer_.setInterval(0);
    secondaryDisconnectTimer_.setInterval(0);
    // The read comes first, so that the getter below hands the pairing controller the table as the
    // settings hold it after the read.
    deps_.settings->readXML(XMLFileType::PAIRED_INFO);
    deps_.pairing->setConfiguredKYBPairingist(deps_.settings->getConfiguredPairedInfoSaved());
}

HDMIPortManager::~HDMIPortManager() {
    primaryTimer_.stop();
    secondaryConnectTimer_.stop();
    secondaryDisconnectTimer_.stop();
}

// Passes the result to the UI signal alone; the stored display state stays as it was, unlike in
// the checks, which also call storeDisplayState().
void HDMIPortManager::setManagePort(int operation) { emit notifyPortOpertionOnUi(operation); }

void HDMIPortManager::storeDisplayState(int state) {
    // Set before the write is requested, so that the write finds the new state.
    deps_.settings->setKybDisplayState(state);
    deps_.settings->requestWrite(XMLFileType::KYB_STATE);
}

// Keeps the settings and the WMI controller on the same configuration state. Unlike
// storeDisplayState() it requests no write itself.
void HDMIPortManager::storeConfigurationState(int state) {
    deps_.settings->setKybCurrentConfigurationState(state);
    deps_.wmi->setKybState(state);
}

// Replaces the own copy and the settings' copy together. The pairing controller is not told here:
// its map follows a call of setConfiguredKYBPairingist().
void HDMIPortManager::setPairTable(const QList<PairedInfoStruct>& table) {
    pairTable_ = table;
    deps_.settings->setConfiguredKYBKeysInfoList(pairTable_);
}

void HDMIPortManager::updateKybInfo() { deps_.discovery->UpdateKYBInfo(); }

// Asks the WMI controller anew on each call, so a mode switched in the meantime is seen.
// StartPortStatus() treats 3 as persistent mode being on.
int HDMIPortManager::displayMode() const { return deps_.wmi->getCurrentKyb().displayMode; }

void HDMIPortManager::startCheck(QTimer& timer, bool (HDMIPortManager::*check)()) {
    // Unique: a check never runs twice per tick, however often it is started.
    connect(&timer, &QTimer::timeout, this, check, Qt::UniqueConnection);
    // start() without an argument uses the interval last set: 0 until this timer's check has
    // missed once, retryInterval from then on, because start(msec) in the checks also changes the
    // interval.
    timer.start();
}

// The disconnect must name the same signal, receiver and slot as startCheck(). It also suits an
// idle timer: stop() then does nothing and a connection that is left over is removed.
void HDMIPortManager::stopCheck(QTimer& timer, bool (HDMIPortManager::*check)()) {
    timer.stop();
    disconnect(&timer, &QTimer::timeout, this, check);
}

// One operation at a time: a new request is stored, cancels whichever checks still wait, and only
// then starts its own work. Port requests end later in a timer's check; persistent mode requests
// end at once if the mode already fits, otherwise they go to the WMI controller.
void HDMIPortManager::StartPortStatus(int type) {
    qInfo("Setting KYB to Display state to [%d]", type);
    // Stored before any work starts, so the device state names the pending operation until
    // PORT_OPERATION_COMPLETE or another result replaces it.
    storeDisplayState(type);

    // Between two tries a check's timer is running with the retry interval, so isActive() also
    // covers a check that has missed and is waiting.
    if (primaryTimer_.isActive()) {
        qInfo("Primary Port check timer already active. Trying to Stop");
        stopCheck(primaryTimer_, &HDMIPortManager::CheckPrimaryPortConnectStatus);
        qInfo("Primary Port Check Timer Successfully Stopped");
    }
    if (secondaryConnectTimer_.isActive()) {
        qInfo("Connect Secondary Port check timer already active. Trying to Stop");
        stopCheck(secondaryConnectTimer_, &HDMIPortManager::CheckSecondaryPortConnectStatus);
        qInfo("Connect Secondary Port Check Timer Successfully Stopped");
    }
    if (secondaryDisconnectTimer_.isActive()) {
        qInfo("DISConnect Secondary Port check timer already active. Trying to Stop");
        stopCheck(secondaryDisconnectTimer_, &HDMIPortManager::CheckSecondaryPortDisconnectStatus);
        qInfo("DISConnect Secondary Port Check Timer Successfully Stopped");
    }
    // Both flags are cleared and a persistent mode case sets its own, so at most one of them is
    // set after a call.
    disableRequested_ = false;
    enableRequested_ = false;

    switch (type) {
        case PRIMARY_PORT_CONNECT:
            qInfo("Message to Check Primary Port connectivity is received. Starting timer to Check Primary Port "
                  "Status");
            // Even with interval 0 the check runs from the event loop, after this function has
            // returned.
            startCheck(primaryTimer_, &HDMIPortManager::CheckPrimaryPortConnectStatus);
            break;
        case SECONDARY_PORT_CONNECT:
            qInfo("Message to Check Secondary Port connectivity is received. Starting timer to Check Secondary Port "
                  "Connect Status");
            startCheck(secondaryConnectTimer_, &HDMIPortManager::CheckSecondaryPortConnectStatus);
            break;
        case SECONDARY_PORT_DISCONNECT:
            qInfo("Message to Check Secondary Port DISconnectivity is received. Starting timer to Check Secondary Port "
                  "DISConnect Status");
            startCheck(secondaryDisconnectTimer_, &HDMIPortManager::CheckSecondaryPortDisconnectStatus);
            break;
        case PERSISTENT_DISPLAY_OFF:
            qInfo("Message to Disable Persistent Mode is received");
            disableRequested_ = true;
            // Only mode 3 needs the switch-off call. With displayMode() 1, for example, the else
            // branch stores PORT_OPERATION_COMPLETE and tells the UI at once; with 3 nothing is
            // reported from here.
            if (displayMode() == 3) {
                if (deps_.wmi->getSWCallSupport()) {
                    qInfo("Message to Disable Persistent Mode is received get sw support");
                    deps_.wmi->AddWMICallToDisablePersistentMode(WmiC::PRIORITY_SERVICE);
                }
            } else {
                qInfo("Message to Disable Persistent Mode is received ");
                storeDisplayState(PORT_OPERATION_COMPLETE);
                emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
            }
            break;
        case PERSISTENT_DISPLAY_ON:
            qInfo("Message to Enable Persistent Mode is received");
            enableRequested_ = true;
            // The reverse of the case above: mode 3 is already the goal and completes at once,
            // another mode needs the WMI call.
            if (displayMode() == 3) {
                storeDisplayState(PORT_OPERATION_COMPLETE);
                emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
            } else if (deps_.wmi->getSWCallSupport()) {
                deps_.wmi->AddWMICallToEnablePersistentMode(WmiC::PRIORITY_SERVICE);
            }
            break;
        // An unknown type starts nothing, but by now it has been stored as the display state and
        // has cancelled the running checks.
        default:
            break;
    }
}

// Ends one kind of check and leaves the others and the stored display state alone. The persistent
// mode types have no timer and fall to the default.
void HDMIPortManager::StopPortStatus(int type) {
    switch (type) {
        case PRIMARY_PORT_CONNECT:
            if (primaryTimer_.isActive()) qInfo("Primary Port check timer is active. Stopping Port Status");
            stopCheck(primaryTimer_, &HDMIPortManager::CheckPrimaryPortConnectStatus);
            break;
        case SECONDARY_PORT_CONNECT:
            if (secondaryConnectTimer_.isActive())
                qInfo("Connect Secondary Port check timer is active. Stopping Port Status");
            stopCheck(secondaryConnectTimer_, &HDMIPortManager::CheckSecondaryPortConnectStatus);
            break;
        case SECONDARY_PORT_DISCONNECT:
            if (secondaryDisconnectTimer_.isActive())
                qInfo("DISConnect Secondary Port check timer is active. Stopping Port Status");
            stopCheck(secondaryDisconnectTimer_, &HDMIPortManager::CheckSecondaryPortDisconnectStatus);
            break;
        default:
            break;
    }
}

// Bit 0 of ports stands for the primary port. With ports 2 (binary 10), 2 & 1 is 0 and the check
// is tried again later; with 3 (binary 11) it is met. The result serves direct callers, as the
// timer ignores it.
bool HDMIPortManager::CheckPrimaryPortConnectStatus() {
    // QTimer repeats by default, and with interval 0 it would fire on each pass of the event loop;
    // stopping it makes each try a single shot.
    primaryTimer_.stop();
    int ports = 0;
    {
        // Held for the read alone. portMutex_ is not recursive, so a direct receiver of the
        // signals below that came back into a check would block if it were still held.
        QMutexLocker lock(&portMutex_);
        ports = deps_.wmi->getCurrentKyb().ports;
    }
    if (!(ports & 1)) {
        primaryTimer_.start(deps_.retryInterval);
        return false;
    }
    qInfo("Primary Port  Connected [%d]. Setting Port Status in wmi and multicast message", ports);
    updateKybInfo();
    emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
    emit notifyPrimaryPortConnectedToWizard();
    // Replaces the PRIMARY_PORT_CONNECT that StartPortStatus() stored.
    storeDisplayState(PORT_OPERATION_COMPLETE);
    qInfo("Connect Primary Port Status Stopped. Message Sent to Application");
    // The timer already stands still; what this call adds is removing its connection to the check.
    StopPortStatus(PRIMARY_PORT_CONNECT);
    qInfo("Connect Primary Port Status Stopped.");
    return true;
}

bool HDMIPortManager::CheckSecondaryPortDisconnectStatus() {
    secondaryDisconnectTimer_.stop();
    int ports = 0;
    {
        QMutexLocker lock(&portMutex_);
        ports = deps_.wmi->getCurrentKyb().ports;
    }
    // Met once bit 1 is clear: ports 3 gives 3 & 2 = 2 and another try, ports 1 gives 0 and
    // completes. Ports 0, with nothing connected, completes as well.
    if (ports & 2) {
        secondaryDisconnectTimer_.start(deps_.retryInterval);
        return false;
    }
    qInfo("Secondary Port Got Disconnected. Setting Port Status in wmi and multicast message");
    updateKybInfo();
    emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
    emit notifySecondPortdisonnectedToWizard();
    storeDisplayState(PORT_OPERATION_COMPLETE);
    qInfo("Secondary Port Disconnect Status message sent to Application");
    StopPortStatus(SECONDARY_PORT_DISCONNECT);
    qInfo("Secondary Port Disconnect Status Stopped.");
    return true;
}

// Waits for bit 1 like the other checks, but what it reports then depends on the configuration
// state.
bool HDMIPortManager::CheckSecondaryPortConnectStatus() {
    secondaryConnectTimer_.stop();
    int ports = 0;
    int state = 0;
    {
        QMutexLocker lock(&portMutex_);
        // One copy serves both values, so the port bits and the state come from the same record.
        const ConfigKYBDetail current = deps_.wmi->getCurrentKyb();
        ports = current.ports;
        state = current.currentState;
    }
    if (!(ports & 2)) {
        secondaryConnectTimer_.start(deps_.retryInterval);
        return false;
    }
    if (state == PRIMARY_CONFIGURED || state == FULLY_CONFIGURED) {
        qInfo("Secondary Port Got Connected. Setting Port Status in wmi and multicast message");
        // Ended before the notices go out, so a receiver that starts this check again from a
        // notice keeps its new connection.
        StopPortStatus(SECONDARY_PORT_CONNECT);
        qInfo("Connect Secondary Port Status Stopped.");
        updateKybInfo();
        emit notifyPortOpertionOnUi(PORT_OPERATION_COMPLETE);
        emit notifySecondPortConnectedToWizard();
        storeDisplayState(PORT_OPERATION_COMPLETE);
        qInfo("Connect Secondary Port Status Stopped. Message Sent to Application");
    } else if (state == CONFIG_IN_PROGRESS) {
        // In the middle of a configuration the result is SECONDARY_PORT_SAME_KYB, both as notice
        // and as stored state. The timer stays stopped; its connection remains until
        // StopPortStatus(), and the unique connection keeps a later start from doubling it.
        emit notifyPortOpertionOnUi(SECONDARY_PORT_SAME_KYB);
        emit notifySecondPortConnectedToWizard();
        storeDisplayState(SECONDARY_PORT_SAME_KYB);
        qInfo("Same KYB Secondary Port Connect Message Sent to Application");
    } else {
        // Met, but the desktop has no notice for it in this state.
        emit notifySecondPortConnectedToWizard();
    }
    // True means the port was found connected, whichever branch reported it.
    return true;
}

void HDMIPortManager::setPrimaryEdid(QString edid) {
    qInfo("Primary EDID - [%s] recieved from Config Wizard. Setting Primary EDID in WMI Controller module",
          qPrintable(edid));
    // Handed to the WMI controller before the record is refreshed, so that the refresh comes after
    // the change.
    deps_.wmi->setEdid(PRIMARY_EDID, edid);
    qInfo("Updating Primary EDID in multicast message");
    updateKybInfo();
}

void HDMIPortManager::setSecondaryEdid(QString edid) {
    qInfo("Secondary EDID - [%s] recieved from Config Wizard. Setting Secondary EDID in WMI Controller module",
          qPrintable(edid));
    deps_.wmi->setEdid(SECONDARY_EDID, edid);
    qInfo("Updating Secondary EDID in multicast message");
    updateKybInfo();
}

// Touches no timer: the direct connection runs it in the emitting thread, and a QTimer may only be
// started or stopped in its own.
void HDMIPortManager::SetMulticastCurrentPortStatus() { updateKybInfo(); }

// The list replaces the whole table, so an empty one clears it.
void HDMIPortManager::slotSetPairedInfoOnConfigurationEnd(QList<PairedInfoStruct> listObj) { setPairTable(listObj); }
