// Test support for the server monitor: a list store of the test's own,
// ticks handed out one at a time, and a record of the manager's signals.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "serverMonitorManager.h"
#include "serverMonitoring.h"
#include "server_list_store.h"

namespace srvtest {

using serverMonitor::CheckResult;
using serverMonitor::PortSnapshot;
using serverMonitor::ServerMonitor;
using serverMonitor::ServerMonitorDeps;
using serverMonitor::ServerMonitorManager;

class FakeStore : public serverMonitor::ServerListStore {
public:
    QList<ServerMonitorStruct> servers() const override;
    void setServers(const QList<ServerMonitorStruct>& servers) override;
    // Answers at once; refused, the held list goes back to the last written
    // (or first held) one, as the store's does.
    void write(std::function<void(bool)> done) override;

    int writes() const;
    QList<ServerMonitorStruct> written() const;  // the list at the last write
    QList<ServerMonitorStruct> held;
    bool writeFails = false;

private:
    mutable std::mutex mutex_;
    int writes_ = 0;
    QList<ServerMonitorStruct> written_;
    std::optional<QList<ServerMonitorStruct>> filed_;
};

// Ticks handed out by the test. step() gives one and returns once the loop
// has finished it (checks and signals included).
class ManualTicks : public serverMonitor::TickSource {
public:
    bool waitForTick() override;
    void tickDone() override;
    void stop() override;

    void release(int count = 1);
    // False when the loop did not finish the released ticks in time.
    bool waitDone(std::chrono::milliseconds limit = std::chrono::seconds(60));
    bool step(int count = 1);
    int done() const;
    // Waits until the worker's owner has asked the loop to end.
    bool waitStopped(std::chrono::milliseconds limit = std::chrono::seconds(60));

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int released_ = 0;
    int started_ = 0;
    int done_ = 0;
    bool stopped_ = false;
};

// Every emission of the manager's two signals, from whichever thread.
class SignalLog {
public:
    explicit SignalLog(ServerMonitorManager& manager);
    ~SignalLog();
    int listChanges() const;
    int tickEnds() const;
    QList<ServerMonitorStruct> lastList() const;

private:
    mutable std::mutex mutex_;
    int listChanges_ = 0;
    int tickEnds_ = 0;
    QList<ServerMonitorStruct> last_;
    QMetaObject::Connection a_, b_;
};

// A server record as the list file gives it.
ServerMonitorStruct server(const QString& name, long long key, int interval = 60, bool monitoring = true);

// A port view with LAN 1 up at 10.200.0.1 (and LAN 2 at 10.201.0.1 when asked).
void bringUp(ServerMonitor& worker, bool lan1 = true, bool lan2 = false);

// Collects the Qt log lines written while it exists.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;
};

}  // namespace srvtest
