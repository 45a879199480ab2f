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
#include <chrono>
#include <condition_variable>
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
    // A server that keeps answering a byte at a time restarts the transfer
    // time-out for ever: the whole check of one server ends after this.
    int checkDeadlineMs = 10000;
    // How long a tick waits for the checks it started before it reports the
    // LED status all the same; a check still running is taken up at a later
    // tick, which does not wait for it.
    int tickCheckWaitMs = 1000;
};

// Of an HTTP answer only the status counts: its body is read away, and an
// answer longer than this is judged by its status and cut off.
inline constexpr qint64 kHttpBodyReadLimit = 64 * 1024;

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
    // What the list file is to hold: the watched servers, then those a
    // hand-edited file held beyond the first kMaxServers (kept, not watched).
    QList<ServerMonitorStruct> listToStore();
    int unwatchedCount() const { return int(unwatched_.size()); }
    void AddNewServer(QString name, QString correspondingLed, int refreshInterval, bool monitoringEnabled);
    void removeServer(ServerMonitorStruct serverData);
    void setServerMonitoring(int index, bool flag);
    // The watched part of `stored` (the store's list: watched, then the
    // unwatched rest) becomes the list again; servers that stay keep their
    // check state.
    void restoreWatched(const QList<ServerMonitorStruct>& stored);
    // Applies a result to the entry at index when it still carries the
    // result's key.
    void updateServerState(CheckResult result, int index);
    void updateServerListOnNetworkChange();

    // --- checks (pool threads; they never touch the list)
    CheckResult CheckStatusOfServer(ServerMonitorStruct entry);
    CheckResult checkServer(const ServerMonitorStruct& entry, const PortSnapshot& ports);
    using Clock = std::chrono::steady_clock;
    // One GET, cut off at `until` (default: the check deadline from now) or
    // when the worker is ended. `unresolved` (when given) is set when the
    // GET could not resolve the host's name.
    CheckResult httpRequest(const ServerMonitorStruct& entry, const QString& url, const PortSnapshot& ports,
                            Clock::time_point until = {}, bool* unresolved = nullptr);
    static QStringList getHttpURLList(const QString& name);
    // A host name is looked up by `until` (none given: the check's deadline
    // from now), or until the worker is ended.
    QString getRoutePort(const QString& host, const PortSnapshot& ports, Clock::time_point until = {});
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
    CheckResult tcpCheck(const ServerMonitorStruct& entry, const PortSnapshot& ports, Clock::time_point until);
    // A check still running after the tick that started it; `done` is set
    // as its task ends.
    struct PendingCheck {
        long long key;
        QFuture<CheckResult> future;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void startCheck(const ServerMonitorStruct& entry, const PortSnapshot& ports);
    // Waits for the pending checks from position `from` on (those the tick
    // started), at most `limit`.
    void waitForChecks(qsizetype from, std::chrono::milliseconds limit);
    bool checkRunningFor(long long key) const;
    void applyFinishedChecks();

    ServerMonitorManager* manager_;
    std::shared_ptr<TickSource> ticks_;
    std::function<qint64()> nowSeconds_;
    std::function<CheckResult(const ServerMonitorStruct&, const PortSnapshot&)> check_;

    bool lan1Up_ = false, lan2Up_ = false, wifiUp_ = false;
    QString wifiName_, wifiAddress_;
    QString lan2Name_, lan2Address_;
    QString lan1Name_, lan1Address_;
    const int transferTimeoutMs_;
    const std::chrono::milliseconds checkDeadline_;
    const std::chrono::milliseconds tickCheckWait_;
    std::atomic<bool> running_{true};
    std::mutex listMutex_;
    QList<ServerMonitorStruct> serverList_;
    QList<ServerMonitorStruct> unwatched_;  // set at construction only
    QList<PendingCheck> pendingChecks_;  // loop thread only
    std::mutex checksDoneMutex_;
    std::condition_variable checkDone_;
    std::thread loop_;
};

}  // namespace serverMonitor
