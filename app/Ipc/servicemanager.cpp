/*
 * Joins the command sender, the socket and the reply receiver into one object and passes their
 * signals on under its own names. A request goes from a slot here to the sender, then by signal to
 * the socket; a reply comes back from the socket through the receiver to a relayed signal. Two
 * times are kept: one moves with any accepted message, the other only with the heartbeat notice,
 * and a timer compares the latter with a limit. The connections have to exist before the first
 * command is sent, which is why the constructor makes them first.
 */
#include "servicemanager.h"

#include <QDateTime>
#include <QTimer>

#include "HDMICECController.h"
#include "NetworkMonitor.h"
#include "XMLReadWriteController.h"

namespace {
constexpr int kHeartbeatCheckMs = 6000;
// The comparison is strict and in whole seconds: 60 seconds of silence pass, 61 count as missing.
// With a check every 6 seconds the report can come a few seconds after that.
constexpr qint64 kHeartbeatLimitSeconds = 60;
}  // namespace

servicemanager* servicemanager::getInst() {
    // The lambda runs on the first call only, so the settings store's head is in place before any
    // caller gets the pointer.
    static servicemanager* instance = [] {
        static servicemanager manager(loopback::kDesktopPort, loopback::kServicePort);
        manager.useAdvancedSettingHead(data::XMLReadWriteController::Inst()->getAdvanceSetting());
        return &manager;
    }();
    return instance;
}

servicemanager::servicemanager(quint16 receivePort, quint16 sendPort, Clock now, networkmonitor::NetworkMonitor* monitor)
    : socket_(nullptr, receivePort, sendPort),
      heartbeatTimer_(new QTimer(this)),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentSecsSinceEpoch(); })) {
    makeConnection(monitor ? monitor : networkmonitor::NetworkMonitor::getInst());
    HDMICECControllerAndSocketConnection();
    heartbeatTimer_->setInterval(kHeartbeatCheckMs);
    connect(heartbeatTimer_, &QTimer::timeout, this, &servicemanager::checkServiceHeartBeat);
    heartbeatTimer_->start();
    // Counts from construction, so a service that never speaks gets the full limit. Left at 0, the
    // first check would already report it missing.
    lastHeartbeat_ = now_();
    // Needs the sender-to-socket connection made above; without it the request would go nowhere.
    sender_.GetServiceVersion();
}

servicemanager::~servicemanager() {
    if (heartbeatTimer_->isActive()) heartbeatTimer_->stop();
}

void servicemanager::makeConnection(networkmonitor::NetworkMonitor* monitor) {
    // Connected ahead of the receiver, and Qt calls slots in connection order: handlers of a
    // message already see serviceHeard() as true, even for the very first one.
    connect(&socket_, &ipc::UDPSocket::notifyMessageReceived, this, [this] { lastHeard_ = now_(); });
    connect(&socket_, &ipc::UDPSocket::notifyMessageReceived, &receiver_, &ipc::IPCMessageReceiver::onMessageReceived);
    connect(&sender_, &ipc::IPCSocketSender::notifyMessageSendToSocket, &socket_, &ipc::UDPSocket::sendDataToSocket);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyServiceHeartBeatReceived, this,
            &servicemanager::onServiceheartBeatReceived);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyIncorrectConnection, this,
            &servicemanager::ShowIncorrectConnection);
    connect(&receiver_, &ipc::IPCMessageReceiver::showMessageForHDMIPort, this,
            &servicemanager::notifyshowMessageForHDMIPortPopup);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyUpdateConfigToolState, this,
            &servicemanager::notifyUpdateConfigToolState);
    connect(&receiver_, &ipc::IPCMessageReceiver::signalSetPairedInfo, this, &servicemanager::signalSetPairedInfo);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyUpdateKYBState, this, &servicemanager::notifyUpdateKYBState);
    // The monitor's two signals become one with a flag: failure gives false, live gives true.
    connect(monitor, &networkmonitor::NetworkMonitor::notifyNetworkHeartBeatFailure, this,
            [this] { emit notifyNetworkStatus(false); });
    connect(monitor, &networkmonitor::NetworkMonitor::notifyNetworkHeartbeatLive, this,
            [this] { emit notifyNetworkStatus(true); });
    connect(&receiver_, &ipc::IPCMessageReceiver::notifySetServiceVersionInfo, this,
            &servicemanager::notifyGetServiceVersionInfo);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyKybListChanged, this, &servicemanager::notifyKybListChanged);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyHeartBeatMonitorList, this,
            &servicemanager::notifyHeartBeatMonitorList);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyHeartBeatSenderList, this,
            &servicemanager::notifyHeartBeatSenderList);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyWMICallOutPut, this, &servicemanager::notifyWMICallOutPut);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyAdvancedSettingChangeStatus, this,
            &servicemanager::onAdvancedStatus);
    connect(&receiver_, &ipc::IPCMessageReceiver::notifyPlayerFailoverSettingSaved, this,
            &servicemanager::notifyPlayerFailoverSettingSaved);
}

void servicemanager::HDMICECControllerAndSocketConnection() {
    hdmicec::HDMICECController* controller = hdmicec::HDMICECController::getInst();
    // Connections by SIGNAL and SLOT text are matched at run time. Changing a name or parameter
    // type on either side still compiles, but the connect then fails with only a warning.
    connect(controller, SIGNAL(notifyInvokeWMICall(g_wmi_args_t,int)), &sender_,
            SLOT(invokeWMICall(g_wmi_args_t,int)));
    // WMI results go to the controller as well as to this class's own relayed signal, so listeners
    // of either see the results of both callers.
    connect(&receiver_, SIGNAL(notifyWMICallOutPut(wmi_output_t,int)), controller,
            SLOT(onWMIOutput(wmi_output_t,int)));
}

void servicemanager::onAdvancedStatus(AdvancedSettingsStatus* status) {
    if (!status) return;
    qInfo("Status from Service : %d, showApp Enable %d, WDT Enabled: %d", status->status, status->showStartup,
          status->wdtEnabled);
    // Only status 0 asks for the dialog, and that comes first; the startup and watchdog values are
    // relayed for every status.
    if (status->status == 0) emit notifyShowAdvancedSettingDialog();
    emit notifyUpdateStartupEnable(status->showStartup);
    emit notifyUpdateWdtEnable(status->wdtEnabled, status->timeout);
}

void servicemanager::checkServiceHeartBeat() {
    // Nothing is latched: while the silence lasts the signal is emitted again at each check, until
    // a heartbeat moves the time on.
    if (now_() - lastHeartbeat_ > kHeartbeatLimitSeconds) emit serviceHeartBeatMissing();
}

void servicemanager::ShowIncorrectConnection() { emit notifyIncorrectConnectionPopup(); }

void servicemanager::TriggerCleanup() {
    // The sender transmits the head as it stands, so the enable word has to be cleared here first:
    // {1, 1, 300} goes out as {1, 0, 300}.
    head_[1] = 0;
    sender_.disableWDTDriver(head_);
    qWarning("TriggerCleanup call send to service");
}

// The first-heartbeat flag makes no difference here. Other replies do not reach this slot, so they
// do not put off the missing report.
void servicemanager::onServiceheartBeatReceived(bool) { lastHeartbeat_ = now_(); }

void servicemanager::setPlayerFailoverSetting(bool bPlayerFailoverSetting) {
    sender_.onPlayerFailoverSettingChnage(bPlayerFailoverSetting);
}

void servicemanager::getServiceVersionInfo() { sender_.GetServiceVersion(); }

void servicemanager::invokeLedWMICall(int input, int byteNumber, int fucntionid) {
    sender_.invokeLedWMICall(input, byteNumber, fucntionid);
}

void servicemanager::getKybList() { sender_.getKybList(); }

void servicemanager::getHeartBeatMonitorList() { sender_.getHeartBeatMonitorList(); }

void servicemanager::getHeartBeatSenderList() { sender_.getHeartBeatSenderList(); }

void servicemanager::invokeWMICall(g_wmi_args_t input, int fucntionid) { sender_.invokeWMICall(input, fucntionid); }

void servicemanager::onAdvancedSettingChanged(int* arrdata, int length) { sender_.onAdvancedSettingChanged(arrdata, length); }
