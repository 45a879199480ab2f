// The desktop program's one contact with the service: owns the loopback
// socket, the reply receiver and the command sender, relays the service's
// replies as its own signals, and watches the service's heartbeat.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"

class QTimer;

namespace networkmonitor {
class NetworkMonitor;
}

class servicemanager : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // whole seconds since the epoch

    // Made on first call, after the application object exists.
    static servicemanager* getInst();

    // Tests give ports of their own, a clock and a monitor.
    servicemanager(quint16 receivePort, quint16 sendPort, Clock now = {},
                   networkmonitor::NetworkMonitor* monitor = nullptr);
    ~servicemanager() override;

    ipc::UDPSocket* getSocket() { return &socket_; }
    ipc::IPCMessageReceiver* getIPCMessageReceiver() { return &receiver_; }
    ipc::IPCSocketSender* getIPCMessageSender() { return &sender_; }

    // The advanced-setting head (AlwaysShow, EnableWDT, TimeOutValue), sent
    // with the watchdog-off command. getInst() works on the settings store's
    // own block, so the clean-up's change is the store's too; an instance of
    // a test keeps a head of its own until it is given one (null: its own).
    void useAdvancedSettingHead(int* head) { head_ = head ? head : ownHead_.data(); }
    void setAdvancedSettingHead(int alwaysShow, int enableWdt, int timeout) {
        head_[0] = alwaysShow;
        head_[1] = enableWdt;
        head_[2] = timeout;
    }
    std::array<int, 3> advancedSettingHead() const { return {head_[0], head_[1], head_[2]}; }

    // The service has been heard (its alive notice comes every second, and
    // any reply counts) within kServiceHeardSeconds: a change sent now gets
    // its answer. Before the first word from it, it counts as not heard.
    static constexpr qint64 kServiceHeardSeconds = 5;
    bool serviceHeard() const { return lastHeard_ > 0 && now_() - lastHeard_ <= kServiceHeardSeconds; }

signals:
    void serviceHeartBeatMissing();
    void notifyNetworkStatus(bool status);
    void notifyIncorrectConnectionPopup();
    void notifyshowMessageForHDMIPortPopup(int value);
    void notifyUpdateConfigToolState(int state);
    // The answer to setPlayerFailoverSetting: what the settings file holds.
    void notifyPlayerFailoverSettingSaved(int value, bool saved);
    void signalSetPairedInfo(QList<PairedInfoStruct> pairedInfo);
    void notifyUpdateKYBState(int state);
    void notifyGetServiceVersionInfo(QString version);
    void notifyShowAdvancedSettingDialog();
    void notifyUpdateStartupEnable(int enable);
    void notifyUpdateWdtEnable(int enable, int timeout);
    // Until the failover page exists its replies end here.
    void notifyKybListChanged(QList<KYBDetail> kybList);
    void notifyHeartBeatMonitorList(QList<PairedInfoStruct> ipList);
    void notifyHeartBeatSenderList(QList<int> ipList);
    void notifyWMICallOutPut(wmi_output_t output, int functionId);

public slots:
    void checkServiceHeartBeat();
    void ShowIncorrectConnection();
    void TriggerCleanup();
    void onServiceheartBeatReceived(bool isFirstHeartbeat);
    void setPlayerFailoverSetting(bool bPlayerFailoverSetting);
    void getServiceVersionInfo();
    void invokeLedWMICall(int input, int byteNumber, int fucntionid);
    void getKybList();
    void getHeartBeatMonitorList();
    void getHeartBeatSenderList();
    void invokeWMICall(g_wmi_args_t input, int fucntionid);
    void onAdvancedSettingChanged(int* arrdata, int length);

public:
    // The HDMI-CEC controller's requests go out through this link's sender
    // and the service's WMI results come back to it (made by construction).
    void HDMICECControllerAndSocketConnection();

private:
    void makeConnection(networkmonitor::NetworkMonitor* monitor);
    void onAdvancedStatus(AdvancedSettingsStatus* status);

    ipc::UDPSocket socket_;
    ipc::IPCMessageReceiver receiver_;
    ipc::IPCSocketSender sender_;
    QTimer* heartbeatTimer_;
    Clock now_;
    qint64 lastHeartbeat_ = 0;
    qint64 lastHeard_ = 0;  // any datagram of the service
    std::array<int, 3> ownHead_{};
    int* head_ = ownHead_.data();
};
