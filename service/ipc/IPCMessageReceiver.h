// Dispatches the desktop program's commands to the parts of the service
// that act on them and turns their results and events into replies and
// notices. Lives on the main thread; setWMICallOutput and
// setServiceHeartBeat are called from the WMI worker and the alive thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>
#include <atomic>
#include <functional>

#include "common/advanced_status.h"
#include "common/log_throttle.h"
#include "common/loopback_message.h"
#include "common/paired_info.h"
#include "common/wmi_blocks.h"
#include "kyb_list_source.h"
#include "PFOWizardTool/config_tool_message.h"
#include "PFOWizardTool/wizard_actions.h"

namespace dataB {
class XMLReadWriteControllerbase;
}

namespace ipc {

class IPCMessageReceiver : public QObject {
    Q_OBJECT
public:
    // Without a list source the device list is empty.
    explicit IPCMessageReceiver(KybListSource* kybList = nullptr, QObject* parent = nullptr);

    void setKybListSource(KybListSource* source) { kybList_ = source; }
    // The store the watchdog keeper writes the advanced settings to (none:
    // the service's): an advanced-settings answer waits for that write.
    void setSettingsStore(dataB::XMLReadWriteControllerbase* store) { settings_ = store; }

    static const char* serviceVersion();

    // The wizard commands' actions wait while `hold` says so (set before
    // the wizard link starts); runWizardActions goes on with them. A hold
    // that a secondary display id's action started holds only the actions
    // of the senders whose secondary ids were acted on during it; any other
    // holds every sender's.
    void holdWizardActionsWhile(std::function<bool()> hold) { holdWizardActions_ = std::move(hold); }
    int waitingWizardActions() const { return wizardActions_.pending(); }

signals:
    void notifyAdvanceSettingChange(int* setting, QString applicationPath, AdvancedSettingsStatus& status);
    void notifyDisable_watchdog_timer(int* setting, QString applicationPath, AdvancedSettingsStatus& status);
    void notifyGetServiceVersionResponse(SocketMessageFormatCommand command, int status);
    void notifyAdvanceSettingChangeResponse(SocketMessageFormatCommand command, int status);
    void notifyPlayerFailoverSettingChange(int value);
    // Answer to 0x30000005: the failover value the settings file holds.
    void notifyPlayerFailoverSettingResponse(SocketMessageFormatCommand command, int status);
    void notifyKYBListChanged(SocketMessageFormatCommand command, int status);
    void notifyHeartBeatMonitorListChanged(SocketMessageFormatCommand command, int status);
    void notifyHeartBeatSenderListChanged(SocketMessageFormatCommand command, int status);
    void notifyWMICallOutout(SocketMessageFormatCommand command, int status);
    void notifyServiceHeartbeat(SocketMessageFormatCommand command, int status);
    void notifyNetworkConnection(SocketMessageFormatCommand command, int status);
    void notifyIncorrectConn(SocketMessageFormatCommand command, int status);
    void notifyPortOperation(SocketMessageFormatCommand command, int status);
    void notifyFetchPrimaryDisplayDeviceOperation(SocketMessageFormatCommand command, int status);
    void notifySetPrimaryDisplayDevice(SocketMessageFormatCommand command, int status);
    void getHeartBeatSenderList();
    void notifyInvokeWMIcall(g_wmi_args_t arguments, int function);
    void notifyInvokeLedWMIcall(int value, int byteNumber, int function);
    // Relay of the wizard's state message: declared and connected, not raised.
    void signalSendStateRecFromConfigTool(SocketMessageFormatCommand command, int status);

    // Wizard side: answers and notices (wizard-link thread, or the main
    // thread for notices), relays to the desktop and actions.
    void sendAckToConfigTool(ConfigSocketMessageFormatResponse response);
    void sendAckMessageToConfigTool(ConfigSocketMessageFormatResponse response);
    void SendPortConnectivity(SocketMessageFormatCommand command, int status);
    void signalSetPairedInfoToApplication(SocketMessageFormatCommand command, int status);
    void signalCompatiblityToApplication(SocketMessageFormatCommand command, int status);
    void notifyToStartPortStatus(int operation);
    void notifyPrimaryEdidReceived(QString displayId);
    void notifySecondaryEdidReceived(QString displayId);
    void notifyStateMessageReceived(int state);
    void signalSetPairedInfoOnConfigurationEnd(QList<PairedInfoStruct> pairTable);

public slots:
    void onMessageReceived(SocketMessageFormatCommand message);
    void parseIPCMessage(SocketMessageFormatCommand message);

    void GetServiceVersion(SocketMessageFormatCommand message);
    void AdvancedSettingChange(SocketMessageFormatCommand message);
    void PlayerFailoverSettingChange(SocketMessageFormatCommand message);
    void DisableWatchDogTimer(SocketMessageFormatCommand message);
    void setKYBListChanged();
    void GetKybList(QList<ConfigKYBDetail> list);
    void GetheartBeatSenderIpList();
    void GetheartBeatMonitorList();
    void heartBeatSenderIpList(QList<int> ipList);
    void heartBeatMonitorList(QList<PairedInfoStruct> ipList);
    void invokeWMICall(SocketMessageFormatCommand message);
    void invokeLedWMICall(SocketMessageFormatCommand message);
    void setWMICallOutput(wmi_output_t info, int function);
    void setServiceHeartBeat();
    void setNetworkDownConnection();
    void setIncorrectkybConnection();
    void hdmiPortManagerOperation(int operation);
    void FetchPrimaryDisplayDeviceID();
    void setPrimaryDisplay();

    // Wizard side (see PFOWizardTool/).
    void parseConfigToolMessage(ConfigSocketMessageFormatCommand message);
    void ManageHDMIPortMessageReceived(ConfigSocketMessageFormatCommand message);
    void ManagePrimaryEdidMessageReceived(ConfigSocketMessageFormatCommand message);
    void ManageSecondaryEdidMessageReceived(ConfigSocketMessageFormatCommand message);
    void ManageStateMessageReceived(ConfigSocketMessageFormatCommand message);
    void CompatiblityCheckReceived(ConfigSocketMessageFormatCommand message);
    void ManagePairedInfoReceived(ConfigSocketMessageFormatCommand message);
    void hdmiSecondPortConnectionToConfigTool();
    void hdmiSecondPortdisconnectionToConfigTool();
    void hdmiPrimaryPortConnectionToConfigTool();
    // On the receiver's thread: runs the waiting wizard actions, in order,
    // until the hold says stop.
    void runWizardActions();

private:
    // From the wizard-link thread, before the command is answered: whether
    // its action will be taken (else it is logged and not answered).
    bool wizardActionTaken(wizard::ActionKind kind, const ConfigSocketMessageFormatCommand& message, int value);
    // From the wizard-link thread, once wizardActionTaken said so: `action`
    // runs on the receiver's thread.
    void postWizardAction(wizard::ActionKind kind, const ConfigSocketMessageFormatCommand& message, int value,
                          std::function<void()> action);
    bool wizardActionsHeld() const { return holdWizardActions_ && holdWizardActions_(); }

    // The three int32 and the directory of an advanced-settings block; false
    // (logged) when the block is not whole.
    bool decodeAdvancedSettings(const SocketMessageFormatCommand& message, int32_t (&fields)[3],
                                       QString& directory);

    static constexpr int kWizardPassMilliseconds = 50;

    KybListSource* kybList_;
    dataB::XMLReadWriteControllerbase* settings_ = nullptr;
    std::atomic<bool> firstNotice_{true};
    wizard::ActionQueue wizardActions_;
    std::function<bool()> holdWizardActions_;
    // The senders whose secondary display ids were acted on while the hold
    // runs (empty: none known). The receiver's thread only; cleared when the
    // hold ends, so bounded by the actions one hold lets run.
    QSet<quint32> holdingSenders_;
    std::atomic<bool> wizardRunAsked_{false};
    // Lines a flood could write per datagram: one a second per kind.
    std::array<logger::LineThrottle, wizard::kActionKinds> notActedOnLines_;
    logger::LineThrottle refusedTableLines_;
    logger::LineThrottle advancedSizeLines_;
    logger::LineThrottle advancedDirectoryLines_;
    logger::LineThrottle failoverSizeLines_;
};

}  // namespace ipc
