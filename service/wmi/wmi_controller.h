// The service's one road to the WMI driver: a priority queue of driver
// calls that a worker thread runs one per pacing interval (5 s), polling
// the HDMI ports' hot-plug state whenever nothing is queued, and turning
// the results of the service's own calls into port state, EDID records,
// display-emulation state and the restart after a persistent-display
// change. Calls made for the desktop go back through notifyWMICallOutput.
//
// It also decides at start what the board offers (capability flags,
// watchdog type), brings the display side up on failover boards, and keeps
// the display ids, the configuration state and the own device record.
//
// Locks: the queue lock guards the heap and the pending set; the state lock
// guards CurrentKyb, networkKYBList and the display ids. Neither is held
// while anything else is called, logged or emitted.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "common/advanced_status.h"
#include "common/edid_detail.h"
#include "common/edid_type.h"
#include "common/kyb_detail.h"
#include "common/wmi_blocks.h"
#include "wmi/led_data.h"
#include "wmi/wmi_controller_deps.h"
#include "wmi/wmi_message.h"

namespace WmiC {

class WmiController : public QObject {
    Q_OBJECT

public:
    // Exit codes the dispatch adds to the driver's 0 and 0xFF.
    static constexpr unsigned char kRefusedWhileEmulationChanges = 0xE5;
    static constexpr unsigned char kNoMethodObject = 0xE2;
    static constexpr unsigned char kUnknownMethod = 22;

    // The process's controller, made on the first call with the service's
    // own dependencies.
    static std::shared_ptr<WmiController> getInst();

    explicit WmiController(WmiControllerDeps deps, QObject* parent = nullptr);
    ~WmiController() override;

    // Runs one method now, in the caller's thread.
    unsigned char onWmiMethodCall(int id, g_wmi_args_t* args, wmi_output_t* output);

    void StartWmiCallThread();
    void StopWMICallThread();

    // --- start-up and capability
    void IntializeComLibrary();
    bool CheckPlatformCapability();
    bool CheckPlayerFailoverCapability() const { return playerFailover_; }
    bool CheckLedCapability() const { return hardwareLed_; }
    bool CheckServerMonitorCapability() const { return serverMonitor_; }
    bool CheckAdvanceSettingCapability() const { return advancedSettings_; }
    bool CheckAlwaysWDTCapability() const { return alwaysWdt_; }
    int GetWdtDriverType() const { return wdtType_; }
    bool init();
    void setWMIDisplayEmulationBySW();
    void setQeldControllerModeSW();
    int getDisplayEmulationValue() const { return displayEmulation_; }
    int getKybConfigurationStateValue() const { return configurationState_; }
    ConfigKYBDetail getCurrentKyb() const;
    bool getSWCallSupport() const { return swCallSupport_; }
    bool getEmulationChangeStatus() const { return emulationChanged_; }
    // A secondary display id started the wait before the EDID reads; they
    // are not queued yet.
    bool edidReadsPending() const { return edidReadsPending_; }

    // --- queue operations
    void ServiceStartInitializeSwitch(PriorityConstants priority);
    void AddWMICallToEnablePersistentMode(PriorityConstants priority);
    void AddWMICallToDisablePersistentMode(PriorityConstants priority);

    // What waits in the queue, in the order it will run.
    struct QueuedCall {
        PriorityConstants priority;
        int isServiceCall;
        int methodId;
        g_wmi_args_t args;
    };
    std::vector<QueuedCall> queuedCalls() const;

    // The heartbeat and pairing controllers, once they exist.
    void setFailoverPeers(std::shared_ptr<FailoverPeers> peers);

signals:
    void notifyWMICallOutput(wmi_output_t output, int methodId);
    void notifyhpdInOutPortStatusChanged();
    void notifyPortManagerToStartPortStatus(int displayState);
    void notifyWMICallExecutedForKYBInfo();
    // The EDID reads a secondary display id waited for are queued now.
    void notifyEdidReadsQueued();
    void notifyDisable_watchdog_timer(int* setting, QString applicationPath, AdvancedSettingsStatus& status);

public slots:
    void onWMIClassMethodCall(int nMethodID, g_wmi_args_t* pWmiArg, wmi_output_t* pWmiOutput,
                              WmiC::PriorityConstants priority, int isServiceCall = 1);
    void invokeWMIcall(g_wmi_args_t inputParam, int fucntion,
                       WmiC::PriorityConstants priority = PRIORITY_DEFAULT);
    void invokeWMIcallForApplication(g_wmi_args_t inputParam, int function);
    void invokeWMIcallForLed(int input, int byteNumber, int function);
    void invokeQueryWMIcallForLed();
    void InitializeEDIDList();
    void SetDisplayEmulationMode();
    void SetConnectedPorts(WmiC::PriorityConstants priority = PRIORITY_DEFAULT);
    void setEdid(EdidType type, const QString& id);
    void SetTvDetailsUsingWMI();
    void SetKybConfigurationState();
    void SetCurrentDisplayState();
    int GetState(int kybState) const;
    void setKybState(int state);
    void StartWMICalls();
    void slotTAddWMICallToChangeLed_C_Color(LED_COLOR color);
    void kybDownCall(const QString& key);
    void kybUpCall();
    void multicastKybList(const QList<ConfigKYBDetail>& MulticastkybList);
    void invokeWmiCallFromQueue();

private:
    // Applies the priority rule to a call not asked at priority 1; 0 drops it.
    static int SetWmiCallPriority(const WMIMessage& message);
    bool wmiCallExistsInQueue(PriorityConstants priority) const;
    bool takeTop(WMIMessage& message);
    bool mayRunSwitchToPort1();
    bool IsNetPresent() const;
    void handleServiceResult(const WMIMessage& message);
    void handlePortStatus(int port, const wmi_output_t& result);
    void handleEdid(int port, const wmi_output_t& result);
    void handleEmulationChange(const wmi_output_t& result);
    void handleEmulationMode(const wmi_output_t& result);
    void setDisplayMode(int mode);
    void setConnectedPortsOfKyb(int ports);
    void setEdidListOfKyb(const QList<QString>& list);
    std::shared_ptr<FailoverPeers> peers() const;

    WmiControllerDeps deps_;
    std::shared_ptr<iKybWmiInterface> methods_;
    std::shared_ptr<WmiClock> clock_;

    // The queue.
    mutable std::mutex queueMutex_;
    std::vector<WMIMessage> heap_;
    std::set<int> pending_;      // priorities 2..8 with a waiting call
    bool ledWriteWaiting_ = false;  // the one LED write that waits sends the whole block
    uint64_t nextSequence_ = 0;

    // The worker.
    std::mutex threadMutex_;
    std::condition_variable wakeWorker_;
    std::atomic<bool> running_{true};
    std::unique_ptr<std::thread> worker_;

    // The own device record and what discovery last reported.
    mutable std::mutex stateMutex_;
    ConfigKYBDetail CurrentKyb_;
    QList<ConfigKYBDetail> networkKYBList_;
    QString primaryEdid_;
    QString secondaryEdid_;
    QList<QString> edidList_;

    QList<st_edidDetail> edidRecords_;  // read EDIDs: position 0 port 1, 1 port 2

    // Worker-side state.
    int portStatus_ = 0;                // bit 0 port 1's HDMI-in, bit 1 port 2's
    int m_port_[2] = {0, 0};            // last hot-plug value: [0] port 2, [1] port 1

    std::atomic<int> displayEmulation_{1};
    std::atomic<int> configurationState_{0};
    std::atomic<bool> primaryPortConnected_{false};
    std::atomic<bool> kybInfoSignalled_{false};
    std::atomic<bool> swCallSupport_{false};
    std::atomic<bool> emulationChanged_{false};
    std::atomic<bool> emulationChangeInProgress_{false};
    std::atomic<bool> edidReadsPending_{false};
    // Set when a silent partner moved the display to port 2; the hot-plug
    // poll must not move it back until the service switches on purpose.
    std::atomic<bool> heldOnSecondary_{false};

    bool platformSupported_ = false;
    bool playerFailover_ = false;
    bool hardwareLed_ = false;
    bool serverMonitor_ = false;
    bool advancedSettings_ = false;
    bool alwaysWdt_ = false;
    int wdtType_ = 0;

    mutable std::mutex peersMutex_;
    std::shared_ptr<FailoverPeers> peers_;
    g_wmi_args_t ledArgs_{};
};

}  // namespace WmiC

Q_DECLARE_METATYPE(WmiC::PriorityConstants)
