// The table behind the remote server monitor tab: a display copy of the
// server list, the operator's list actions handed to the list manager, and
// the colours of the network-port LEDs worked out from the servers' states.
// Building it starts server monitoring (it owns the worker).
#pragma once

#include <QList>
#include <QMap>
#include <QStandardItemModel>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "server_monitor_struct.h"

namespace serverMonitor {
class ServerMonitor;
class ServerMonitorManager;
}  // namespace serverMonitor
namespace networkmonitor {
class NetworkMonitor;
}

enum LAN_LED_COLOR : int {
    LAN_LED_LINK_DOWN = 0,
    LAN_LED_AMBER = 1,
    LAN_LED_GREEN = 2,
    LAN_LED_ALTERNATE = 3,
};

// WMI method that sets one byte of the LED attribute block.
inline constexpr int SET_UPDATE_LED_GROUP_ATTRIBUTE = 102;
inline constexpr int kServerTableMaxServers = 15;

// What the model works with. Defaults: the settings store's flags, the
// process's list manager and network monitor, a worker of its own.
struct ServerTableDeps {
    serverMonitor::ServerMonitorManager* manager = nullptr;
    networkmonitor::NetworkMonitor* network = nullptr;
    std::optional<bool> hardwareLedSupport;
    std::optional<bool> serverMonitorSupport;
    // Makes the worker (already attached to the manager's list).
    std::function<std::unique_ptr<serverMonitor::ServerMonitor>()> makeWorker;
    bool fillAdapterMap = true;
};

class ServerMonitorTableModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Column { CheckCol = 0, StateCol, ServerNameCol, RefreshIntervalCol, CorrespondingLedCol, MonitorCol };

    explicit ServerMonitorTableModel(int rows = 0, int columns = 6, QObject* parent = nullptr);
    ServerMonitorTableModel(ServerTableDeps deps, int rows = 0, int columns = 6, QObject* parent = nullptr);
    ~ServerMonitorTableModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int GetMonitoredServerCount() const;
    static int getLEDType(const QString& label);
    void remoteServerModelAndServerManagerConnection();

    bool isHardwareLEDSupported() const { return hardwareLedSupport_; }
    bool isServerMonitorSupported() const { return serverMonitorSupport_; }
    // Servers of a (hand-edited) stored list beyond those watched.
    int serversNotWatched() const;
    const QList<ServerMonitorStruct>& serverList() const { return serverList_; }

    // The remembered link states are the process's; tests start from none.
    static void resetRememberedLinkStates();

signals:
    void notifyServerListChanged();
    void notifyMaximumServerAdded();
    void notifyEmptyServerList();
    void notifyActivateAddRemoveButtons();
    void notifyNewInvokeLedWMICall(int ledColor, int lanPort, int function);
    // The server list file refused a change; the list that follows is the
    // stored one.
    void notifyListNotSaved();

public slots:
    void onServerAdded(QString monitorUrl, int refreshInterval);
    void removeSelectedServer(QList<int> rows);
    void updateServerList(QList<ServerMonitorStruct> server_list);
    void slotNetworkLEDStatusChanged(QList<ServerMonitorStruct> serverlist);
    void monitorAllServers();

private:
    void sendLinkChange(bool up, bool& remembered, const char* what, int offset);

    std::unique_ptr<serverMonitor::ServerMonitor> worker_;
    serverMonitor::ServerMonitorManager* manager_;
    networkmonitor::NetworkMonitor* network_;
    bool hardwareLedSupport_ = false;
    bool serverMonitorSupport_ = false;
    bool idleGreenLan1_ = false, idleGreenLan2_ = false, idleGreenWifi_ = false;
    QList<ServerMonitorStruct> serverList_;
    int workingColour_ = 0;
    QMap<QString, LAN_LED_COLOR> portColours_;
};
