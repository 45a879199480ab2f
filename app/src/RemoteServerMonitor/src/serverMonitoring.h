// The server monitor's worker: holds the working list of monitored servers,
// ticks about once a second on a thread of its own, counts each server's
// interval down and runs the due checks together on Qt's global pool. Each
// result names the port the server's route runs through.
//
// It reports only through the manager's two signals: the list after every
// changed result, and the whole list at the end of every tick.
#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "route_label.h"
#include "server_monitor_struct.h"
#include "server_monitor_timing.h"

namespace serverMonitor {

class ServerListStore;
class ServerMonitorManager;

using CheckResult = std::tuple<QString, SERVER_STATE, long long>;

// Operators may list this many servers; each due one is a pool task.
inline constexpr int kMaxServers = 15;
// The application watcher's checks share the pool (one per application).
inline constexpr int kAppWatcherTasks = 5;

// What the worker works with. Defaults: the settings store, the process's
// manager and network monitor, a tick every 1000 ms and the system clock.
struct ServerMonitorDeps {
    ServerListStore* store = nullptr;
    ServerMonitorManager* manager = nullptr;
    bool followNetworkMonitor = true;
    std::shared_ptr<TickSource> ticks;
    std::function<qint64()> nowSeconds;
    // The check of one server; default checkServer (the network).
    std::function<CheckResult(const ServerMonitorStruct&, const PortSnapshot&)> check;
    int transferTimeoutMs = 2000;
};

class ServerMonitor : public QObject {
    Q_OBJECT
public:
    explicit ServerMonitor(QObject* parent = nullptr);
    explicit ServerMonitor(ServerMonitorDeps deps, QObject* parent = nullptr);
    // Ends the loop after its current tick (checks included) and waits for it.
    ~ServerMonitor() override;

    void setStopServerMonitorThread(bool running);

    // --- list operations (the manager's, from the GUI thread)
    QList<ServerMonitorStruct> getAddedServerList();
    void AddNewServer(QString name, QString correspondingLed, int refreshInterval, bool monitoringEnabled);
    void removeServer(ServerMonitorStruct serverData);
    void setServerMonitoring(int index, bool flag);
    // Applies a result to the entry at index when it still carries the
    // result's key.
    void updateServerState(CheckResult result, int index);
    void updateServerListOnNetworkChange();

    // --- checks (pool threads; they never touch the list)
    CheckResult CheckStatusOfServer(ServerMonitorStruct entry);
    CheckResult checkServer(const ServerMonitorStruct& entry, const PortSnapshot& ports);
    CheckResult httpRequest(const ServerMonitorStruct& entry, const QString& url, const PortSnapshot& ports);
    static QStringList getHttpURLList(const QString& name);
    QString getRoutePort(const QString& host, const PortSnapshot& ports);
    static bool isPingAvailableFromSourceIp(const QString& sourceIp, const QString& destination);
    static void extractIpAddressAndPort(const QString& text, QString& ip, int& port);

public slots:
    void onEthernet1ConenctStatus(bool flag, QString InterFaceName, QString ipAddress);
    void onEthernet2ConenctStatus(bool flag, QString InterFaceName, QString ipAddress);
    void onWirelessConenctStatus(bool flag, QString InterFaceName, QString ipAddress);

private:
    void createThreads();
    void doWork();
    // Under the list mutex: applies a result to one entry; true when it changed.
    static bool applyResult(ServerMonitorStruct& entry, const CheckResult& result, bool anyPortUp);
    void storePortState(bool& up, QString& name, QString& address, bool flag, const QString& newName,
                        const QString& newAddress);
    PortSnapshot portsLocked() const;
    void announceList();
    CheckResult tcpCheck(const ServerMonitorStruct& entry, const PortSnapshot& ports);

    ServerMonitorManager* manager_;
    std::shared_ptr<TickSource> ticks_;
    std::function<qint64()> nowSeconds_;
    std::function<CheckResult(const ServerMonitorStruct&, const PortSnapshot&)> check_;

    bool lan1Up_ = false, lan2Up_ = false, wifiUp_ = false;
    QString wifiName_, wifiAddress_;
    QString lan2Name_, lan2Address_;
    QString lan1Name_, lan1Address_;
    const int transferTimeoutMs_;
    std::atomic<bool> running_{true};
    std::mutex listMutex_;
    QList<ServerMonitorStruct> serverList_;
    QList<QFuture<CheckResult>> pendingChecks_;  // loop thread only
    std::thread loop_;
};

}  // namespace serverMonitor
