/*
 * Watches the listed servers from one loop thread. At each tick doWork() starts the due checks on
 * the global pool, waits a limited time for them, applies those that have ended and sends out the
 * list. Results find their server by key, because the list can be edited while a check runs.
 * listMutex_ guards the list and the port state, which other threads may change between ticks;
 * checksDoneMutex_ serves only the wait for finished checks. Stopping clears running_, wakes the
 * loop, and the loop waits for its remaining checks before it ends.
 */
#include "serverMonitoring.h"

#include <QDateTime>
#include <QDebug>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "NetworkMonitor.h"
#include "monitor_record_metatypes.h"
#include "serverMonitorManager.h"
#include "server_list_load.h"
#include "server_list_store.h"
#include "server_log_text.h"

namespace serverMonitor {

namespace {

// The due checks of a tick run side by side: the pool (one thread per CPU
// by default) must hold all of them beside its other users'.
void raiseCheckPool() {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int wanted = QThread::idealThreadCount() + kMaxServers;
    // Only ever raised: a larger limit set elsewhere in the process stays.
    if (pool->maxThreadCount() < wanted) pool->setMaxThreadCount(wanted);
}

// A default is made only where the caller gave nothing, so supplying a store and a manager keeps
// the process-wide ones from being created here.
ServerMonitorDeps withDefaults(ServerMonitorDeps deps) {
    if (!deps.store) deps.store = &settingsStoreServerList();
    if (!deps.manager) deps.manager = ServerMonitorManager::Inst();
    if (!deps.ticks) deps.ticks = std::make_shared<IntervalTicks>(std::chrono::milliseconds(1000));
    if (!deps.nowSeconds) deps.nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
    return deps;
}

}  // namespace

ServerMonitor::ServerMonitor(QObject* parent) : ServerMonitor(ServerMonitorDeps{}, parent) {}

ServerMonitor::ServerMonitor(ServerMonitorDeps given, QObject* parent)
    : QObject(parent),
      transferTimeoutMs_(given.transferTimeoutMs),
      checkDeadline_(given.checkDeadlineMs),
      tickCheckWait_(given.tickCheckWaitMs) {
    registerMonitorRecordMetaTypes();
    // The three durations were read in the initialiser list, before `given` is moved from here.
    const ServerMonitorDeps deps = withDefaults(std::move(given));
    manager_ = deps.manager;
    ticks_ = deps.ticks;
    nowSeconds_ = deps.nowSeconds;
    check_ = deps.check ? deps.check
                        : [this](const ServerMonitorStruct& entry, const PortSnapshot& ports) {
                              return checkServer(entry, ports);
                          };
    if (deps.followNetworkMonitor) {
        auto* network = networkmonitor::NetworkMonitor::getInst();
        connect(network, &networkmonitor::NetworkMonitor::notifyEthernet1ConnectStatus, this,
                &ServerMonitor::onEthernet1ConenctStatus);
        connect(network, &networkmonitor::NetworkMonitor::notifyEthernet2ConnectStatus, this,
                &ServerMonitor::onEthernet2ConenctStatus);
        connect(network, &networkmonitor::NetworkMonitor::notifyWirelessConnectStatus, this,
                &ServerMonitor::onWirelessConenctStatus);
    }
    serverList_ = deps.store->servers();
    // The page takes at most kMaxServers; a longer (hand-edited) list keeps
    // the rest in the file, unwatched.
    if (serverList_.size() > kMaxServers) {
        // The tail is copied before resize() drops it; listToStore() puts it back behind the
        // watched servers.
        unwatched_ = serverList_.mid(kMaxServers);
        serverList_.resize(kMaxServers);
        qWarning().noquote().nospace() << "Server list holds " << serverList_.size() + unwatched_.size()
                                       << " servers: only the first " << kMaxServers << " are watched";
    }
    // Written back at once, so the file holds the keys the table works with.
    if (tidyLoadedServers(serverList_)) {
        deps.store->setServers(listToStore());
        deps.store->write([](bool written) {
            if (!written) qWarning() << "Server list could not be written";
        });
    }
    raiseCheckPool();
    // Comes last: the thread runs at once and reads the list, ticks_ and check_ set above.
    createThreads();
}

// Stops before joining, or the join would wait on a loop that goes on. Once joined, no pool task
// uses this object, since doWork() waits for its checks before returning.
ServerMonitor::~ServerMonitor() {
    setStopServerMonitorThread(false);
    if (loop_.joinable()) loop_.join();
}

// The argument is the new value of running_: false stops the worker, while true sets the flag and
// does not restart a loop that has ended.
void ServerMonitor::setStopServerMonitorThread(bool running) {
    running_ = running;
    if (running) return;
    ticks_->stop();
    {
        // Without this lock the notify could fall between the waiter's look at running_ and its
        // sleep, and the wait would last its full limit.
        std::lock_guard lock(checksDoneMutex_);  // a tick waiting for its checks sees it
    }
    checkDone_.notify_all();
}

void ServerMonitor::createThreads() { loop_ = std::thread([this] { doWork(); }); }

// --- list operations

QList<ServerMonitorStruct> ServerMonitor::getAddedServerList() {
    std::lock_guard lock(listMutex_);
    return serverList_;
}

// Watched servers come first and the unwatched tail last; restoreWatched() relies on that order to
// split the list again.
QList<ServerMonitorStruct> ServerMonitor::listToStore() { return getAddedServerList() + unwatched_; }

void ServerMonitor::AddNewServer(QString name, QString correspondingLed, int refreshInterval, bool monitoringEnabled) {
    ServerMonitorStruct record;
    record.state = NOT_CONFIRMED;
    record.serverName = name;
    record.correspondingLed = correspondingLed;
    record.refreshInterval = clampedRefreshInterval(refreshInterval);
    record.monitoringEnabled = monitoringEnabled;
    record.spareFlag = true;
    // Zero makes the server due at the next tick.
    record.countdown = 0;
    std::lock_guard lock(listMutex_);
    if (serverList_.size() >= kMaxServers) {
        qWarning().noquote().nospace() << "Server " << maskedServerName(name) << " not added: " << kMaxServers
                                       << " servers are watched already";
        return;
    }
    // Two servers added within one second must not share a key: removal
    // and results go by key.
    record.key = freshServerKey(serverList_, nowSeconds_());
    serverList_.append(record);
}

// Goes by key, as the caller's copy may be older than the list; an unknown key changes nothing. A
// check still running for the removed server ends normally, and its result then finds no entry.
void ServerMonitor::removeServer(ServerMonitorStruct serverData) {
    std::lock_guard lock(listMutex_);
    for (qsizetype i = 0; i < serverList_.size(); ++i) {
        qInfo().noquote().nospace() << "serverlist.at(i).key:: " << serverList_.at(i).key << ", serverData.key::"
                          << serverData.key;
        if (serverList_.at(i).key == serverData.key) {
            qInfo().noquote().nospace() << "Removing index :: " << i << ", for server ::"
                              << maskedServerName(serverData.serverName);
            serverList_.removeAt(i);
            return;
        }
    }
}

void ServerMonitor::setServerMonitoring(int index, bool flag) {
    std::lock_guard lock(listMutex_);
    if (index < 0 || index >= serverList_.size()) return;
    ServerMonitorStruct& entry = serverList_[index];
    // A running check is not stopped; after switching off, applyResult() drops what it reports.
    entry.monitoringEnabled = flag;
    if (flag) {
        entry.state = NOT_CONFIRMED;
        entry.countdown = 0;
    } else {
        entry.state = NOT_MONITORED;
        entry.correspondingLed.clear();
    }
}

void ServerMonitor::restoreWatched(const QList<ServerMonitorStruct>& stored) {
    // The stored list carries the unwatched tail too: with 2 unwatched, 12 stored servers give 10
    // to watch, within the kMaxServers cap.
    const qsizetype watched = std::min<qsizetype>(std::max<qsizetype>(stored.size() - unwatched_.size(), 0), kMaxServers);
    std::lock_guard lock(listMutex_);
    QList<ServerMonitorStruct> back;
    for (const ServerMonitorStruct& s : stored.mid(0, watched)) {
        ServerMonitorStruct entry = s;
        entry.state = s.monitoringEnabled ? NOT_CONFIRMED : NOT_MONITORED;
        entry.countdown = 0;
        for (const ServerMonitorStruct& now : serverList_) {
            // An entry keeps its live state, label and countdown only if its key and monitoring
            // flag are those stored; otherwise it starts afresh and is due at once.
            if (now.key != s.key || now.monitoringEnabled != s.monitoringEnabled) continue;
            entry.state = now.state;
            entry.correspondingLed = now.correspondingLed;
            entry.countdown = now.countdown;
        }
        if (!entry.monitoringEnabled) entry.correspondingLed.clear();
        back.append(entry);
    }
    serverList_ = back;
}

// The caller holds listMutex_. Returns true when the entry changed, which tells the caller to
// announce the list.
bool ServerMonitor::applyResult(ServerMonitorStruct& entry, const CheckResult& result, bool anyPortUp) {
    const auto& [label, state, key] = result;
    (void)key;
    if (state == entry.state && label == entry.correspondingLed) return false;
    // A check started before monitoring was switched off must not show the
    // server reached (or lost) for a whole interval.
    if (!entry.monitoringEnabled && state != NOT_MONITORED) return false;
    switch (state) {
    case NOT_CONFIRMED:
        // A newly lost server is checked again at the next tick. A repeated failure with an
        // unchanged label returned above, so it keeps its full interval.
        entry.countdown = 0;
        // A failed check does not replace a known port label, it only fills an empty one.
        if (entry.correspondingLed.trimmed().isEmpty()) entry.correspondingLed = label;
        break;
    case CONFIRMED:
        entry.correspondingLed = label;
        break;
    case NOT_MONITORED:
        break;
    }
    if (!anyPortUp) entry.correspondingLed.clear();
    entry.state = state;
    return true;
}

void ServerMonitor::updateServerState(CheckResult result, int index) {
    bool changed = false;
    {
        std::lock_guard lock(listMutex_);
        // Index and key must both fit: an edit since the check began may have put another server
        // at this position.
        if (index < 0 || index >= serverList_.size() || serverList_[index].key != std::get<2>(result)) return;
        changed = applyResult(serverList_[index], result, portsLocked().anyUp());
    }
    // Outside the block above, because announceList() takes listMutex_ itself.
    if (changed) announceList();
}

void ServerMonitor::updateServerListOnNetworkChange() {
    std::lock_guard lock(listMutex_);
    // Makes every server due at the next tick; one whose check is still running waits until that
    // check has been applied.
    for (ServerMonitorStruct& s : serverList_) s.countdown = 0;
}

void ServerMonitor::announceList() { emit manager_->notifySetServerMonitorListData(getAddedServerList()); }

// The caller holds listMutex_. The values are positional, so their order must follow PortSnapshot:
// swapped addresses would compile and label servers with the wrong port.
PortSnapshot ServerMonitor::portsLocked() const {
    return PortSnapshot{lan1Up_, lan2Up_, wifiUp_, lan1Address_, lan2Address_, wifiAddress_};
}

// --- network state

void ServerMonitor::storePortState(bool& up, QString& name, QString& address, bool flag, const QString& newName,
                                   const QString& newAddress) {
    bool changed = false;
    {
        std::lock_guard lock(listMutex_);
        name = newName;
        address = newAddress;
        // Only a change of link state brings the checks forward; a new address on an unchanged
        // link is kept for the checks started later.
        if (flag != up) {
            up = flag;
            changed = true;
        }
    }
    // Called after the lock is released, since it locks listMutex_ again.
    if (changed) updateServerListOnNetworkChange();
}

void ServerMonitor::onEthernet1ConenctStatus(bool flag, QString InterFaceName, QString ipAddress) {
    storePortState(lan1Up_, lan1Name_, lan1Address_, flag, InterFaceName, ipAddress);
}

void ServerMonitor::onEthernet2ConenctStatus(bool flag, QString InterFaceName, QString ipAddress) {
    storePortState(lan2Up_, lan2Name_, lan2Address_, flag, InterFaceName, ipAddress);
}

void ServerMonitor::onWirelessConenctStatus(bool flag, QString InterFaceName, QString ipAddress) {
    storePortState(wifiUp_, wifiName_, wifiAddress_, flag, InterFaceName, ipAddress);
}

// --- the loop

void ServerMonitor::doWork() {
    while (running_) {
        if (!ticks_->waitForTick()) break;
        bool changed = false;
        // Older pending checks sit at the front and new ones are appended: with 2 carried over and
        // 3 started, the wait below covers positions 2 to 4.
        const qsizetype carriedOver = pendingChecks_.size();
        {
            std::lock_guard lock(listMutex_);
            const PortSnapshot ports = portsLocked();
            for (ServerMonitorStruct& entry : serverList_) {
                if (!ports.anyUp()) {
                    // Without a port no check is started, and the entry is marked directly.
                    changed |= applyResult(entry, CheckResult(QString(), NOT_CONFIRMED, entry.key), false);
                } else if (entry.countdown > 0) {
                    // An interval of 5 set at tick 0 is counted down at ticks 1 to 5, and the next
                    // check starts at tick 6.
                    --entry.countdown;
                } else if (!checkRunningFor(entry.key)) {
                    startCheck(entry, ports);
                    // Set before any result is applied, so that the 0 applyResult() writes for a
                    // lost server is not overwritten.
                    entry.countdown = entry.refreshInterval;
                }
            }
        }
        if (changed) announceList();
        // A slow server must not hold up the others' results nor the LED
        // status: its check stays pending and lands at a later tick, and
        // those ticks wait only for the checks they started themselves.
        waitForChecks(carriedOver, tickCheckWait_);
        applyFinishedChecks();
        // Sent at every tick, whether or not an entry changed.
        emit manager_->signalNetworkLEDStatusChanged(getAddedServerList());
        ticks_->tickDone();
    }
    // The checks use this worker: none may outlive it. Ending cuts them
    // short (see httpRequest), so this wait is short.
    for (PendingCheck& check : pendingChecks_) check.future.waitForFinished();
    pendingChecks_.clear();
}

void ServerMonitor::startCheck(const ServerMonitorStruct& entry, const PortSnapshot& ports) {
    // Shared by the task and its pending entry, because the entry can move within the list while
    // the task still has to set the flag.
    auto done = std::make_shared<std::atomic<bool>>(false);
    QFuture<CheckResult> future =
        QtConcurrent::run(QThreadPool::globalInstance(), [this, copy = entry, ports, done] {
            CheckResult result = check_(copy, ports);
            {
                // The flag changes under the waiter's mutex, or the notify could be lost between
                // its test and its sleep.
                std::lock_guard lock(checksDoneMutex_);
                *done = true;
            }
            checkDone_.notify_all();
            return result;
        });
    // doWork() and its helpers use pendingChecks_ without a lock, so they must stay on the loop
    // thread.
    pendingChecks_.append(PendingCheck{entry.key, std::move(future), std::move(done)});
}

bool ServerMonitor::checkRunningFor(long long key) const {
    return std::any_of(pendingChecks_.cbegin(), pendingChecks_.cend(),
                       [key](const PendingCheck& c) { return c.key == key; });
}

// Returns when the checks from position `from` on have ended, the limit passes or the worker
// stops. With none started the range is empty and it returns at once; a check that overruns stays
// pending.
void ServerMonitor::waitForChecks(qsizetype from, std::chrono::milliseconds limit) {
    std::unique_lock lock(checksDoneMutex_);
    checkDone_.wait_for(lock, limit, [this, from] {
        return !running_ || std::all_of(pendingChecks_.cbegin() + from, pendingChecks_.cend(),
                                        [](const PendingCheck& c) { return c.done->load(); });
    });
}

// The results of the checks that have ended, in the order they were started.
void ServerMonitor::applyFinishedChecks() {
    for (qsizetype i = 0; i < pendingChecks_.size();) {
        PendingCheck& check = pendingChecks_[i];
        if (!check.done->load()) {
            ++i;
            continue;
        }
        // The flag is set shortly before the task returns, so result() may block for that moment.
        // Afterwards the task no longer uses this object.
        const CheckResult result = check.future.result();  // the task has returned its value
        // The next entry moves into position i, so i is not advanced.
        pendingChecks_.removeAt(i);
        bool applied = false;
        {
            std::lock_guard lock(listMutex_);
            const bool anyUp = portsLocked().anyUp();
            for (ServerMonitorStruct& entry : serverList_)
                if (entry.key == std::get<2>(result)) applied |= applyResult(entry, result, anyUp);
        }
        if (applied) announceList();
    }
}

// The snapshot of the port state is taken when the check starts.
CheckResult ServerMonitor::CheckStatusOfServer(ServerMonitorStruct entry) {
    PortSnapshot ports;
    {
        std::lock_guard lock(listMutex_);
        ports = portsLocked();
    }
    // Runs on the caller's thread with listMutex_ released, as a check may take seconds. The
    // result is returned, not applied to the list.
    return check_(entry, ports);
}

}  // namespace serverMonitor
