// The worker's tick: which servers are due when, how results land in the
// list, the link state, and ending the worker in the middle of a tick.
// Checks are scripted here; the network ones are in net/.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "common/kyb_ip_address.h"
#include "servermonitor_test_support.h"

namespace {

using namespace srvtest;

// Answers each check from `answer` and notes the tick it ran in. A check
// can be held until the test lets it go.
class ScriptedChecks {
public:
    std::function<CheckResult(const ServerMonitorStruct&)> answer = [](const ServerMonitorStruct& s) {
        return CheckResult(LANPORT_1, CONFIRMED, s.key);
    };

    CheckResult run(const ServerMonitorStruct& s, int tick) {
        {
            std::unique_lock lock(mutex_);
            calls_[s.key].push_back(tick);
            ++running_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !hold_; });
            --running_;
        }
        return answer(s);
    }
    std::vector<int> ticksOf(long long key) {
        std::lock_guard lock(mutex_);
        return calls_[key];
    }
    int total() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& [k, v] : calls_) n += int(v.size());
        return n;
    }
    void hold(bool on) {
        std::lock_guard lock(mutex_);
        hold_ = on;
        changed_.notify_all();
    }
    bool waitRunning(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return running_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<long long, std::vector<int>> calls_;
    int running_ = 0;
    bool hold_ = false;
};

struct TickTest : ::testing::Test {
    FakeStore store;
    ServerMonitorManager manager{store};
    std::shared_ptr<ManualTicks> ticks = std::make_shared<ManualTicks>();
    ScriptedChecks checks;

    std::unique_ptr<ServerMonitor> makeWorker(int tickCheckWaitMs = 60000) {
        ServerMonitorDeps deps;
        deps.store = &store;
        deps.manager = &manager;
        deps.followNetworkMonitor = false;
        deps.ticks = ticks;
        deps.tickCheckWaitMs = tickCheckWaitMs;  // by default each tick here ends with its checks
        deps.check = [this](const ServerMonitorStruct& s, const PortSnapshot&) {
            return checks.run(s, ticks->done() + 1);
        };
        auto worker = std::make_unique<ServerMonitor>(deps);
        manager.setServerMonitor(worker.get());
        return worker;
    }
};

TEST_F(TickTest, AServerIsCheckedAtTheFirstTickThenEveryIntervalPlusOne) {
    store.held = {server("10.0.0.5", 1, 30), server("10.0.0.6", 2, 60)};
    auto worker = makeWorker();
    bringUp(*worker);
    SignalLog log(manager);
    ASSERT_TRUE(ticks->step(63));
    EXPECT_EQ(checks.ticksOf(1), (std::vector<int>{1, 32, 63}));
    EXPECT_EQ(checks.ticksOf(2), (std::vector<int>{1, 62}));
    // The list every tick; a list change only when a result changed a row.
    EXPECT_EQ(log.tickEnds(), 63);
    EXPECT_EQ(log.listChanges(), 2);
    EXPECT_EQ(worker->getAddedServerList()[0].correspondingLed, LANPORT_1);
    EXPECT_EQ(worker->getAddedServerList()[0].state, CONFIRMED);
}

TEST_F(TickTest, AServerTurningUnreachableIsCheckedAtTheNextTickThenByItsInterval) {
    store.held = {server("10.0.0.5", 1, 30)};
    auto worker = makeWorker();
    bringUp(*worker);
    ASSERT_TRUE(ticks->step(1));
    checks.answer = [](const ServerMonitorStruct& s) { return CheckResult(LANPORT_1, NOT_CONFIRMED, s.key); };
    ASSERT_TRUE(ticks->step(70));
    EXPECT_EQ(checks.ticksOf(1), (std::vector<int>{1, 32, 33, 64}));
    EXPECT_EQ(worker->getAddedServerList()[0].state, NOT_CONFIRMED);
    EXPECT_EQ(worker->getAddedServerList()[0].correspondingLed, LANPORT_1);
}

TEST_F(TickTest, AnUnreachableServerKeepsThePortItWasLastReachedThrough) {
    store.held = {server("10.0.0.5", 1, 30)};
    auto worker = makeWorker();
    bringUp(*worker, true, true);
    ASSERT_TRUE(ticks->step(1));
    checks.answer = [](const ServerMonitorStruct& s) { return CheckResult(LANPORT_2, NOT_CONFIRMED, s.key); };
    ASSERT_TRUE(ticks->step(40));
    EXPECT_EQ(worker->getAddedServerList()[0].state, NOT_CONFIRMED);
    EXPECT_EQ(worker->getAddedServerList()[0].correspondingLed, LANPORT_1);
}

TEST_F(TickTest, ALinkChangeMakesEveryServerDue) {
    store.held = {server("10.0.0.5", 1, 30), server("10.0.0.6", 2, 300)};
    auto worker = makeWorker();
    bringUp(*worker, true, true);
    ASSERT_TRUE(ticks->step(5));
    // The monitor repeats the same state every second: nothing changes.
    bringUp(*worker, true, true);
    ASSERT_TRUE(ticks->step(1));
    worker->onEthernet2ConenctStatus(false, LANPORT_2, QString());
    ASSERT_TRUE(ticks->step(1));
    EXPECT_EQ(checks.ticksOf(1), (std::vector<int>{1, 7}));
    EXPECT_EQ(checks.ticksOf(2), (std::vector<int>{1, 7}));
}

TEST_F(TickTest, AllPortsDownShowsEveryServerUnconfirmedWithoutChecks) {
    store.held = {server("10.0.0.5", 1, 30), server("www.example.com", 2, 30)};
    auto worker = makeWorker();
    bringUp(*worker);
    ASSERT_TRUE(ticks->step(1));
    ASSERT_EQ(worker->getAddedServerList()[1].state, CONFIRMED);
    bringUp(*worker, false, false);
    ASSERT_TRUE(ticks->step(40));
    EXPECT_EQ(checks.total(), 2);
    for (const ServerMonitorStruct& s : worker->getAddedServerList()) {
        EXPECT_EQ(s.state, NOT_CONFIRMED);
        EXPECT_TRUE(s.correspondingLed.isEmpty());
    }
    // A port coming back makes all due at the next tick.
    bringUp(*worker);
    ASSERT_TRUE(ticks->step(1));
    EXPECT_EQ(checks.ticksOf(1), (std::vector<int>{1, 42}));
}

TEST_F(TickTest, SwitchingMonitoringOffShowsNotMonitoredAtOnce) {
    store.held = {server("10.0.0.5", 1, 30)};
    auto worker = makeWorker();
    bringUp(*worker);
    ASSERT_TRUE(ticks->step(1));
    worker->setServerMonitoring(0, false);
    auto s = worker->getAddedServerList()[0];
    EXPECT_EQ(s.state, NOT_MONITORED);
    EXPECT_TRUE(s.correspondingLed.isEmpty());
    worker->setServerMonitoring(5, true);  // outside: ignored
    worker->setServerMonitoring(0, true);
    s = worker->getAddedServerList()[0];
    EXPECT_EQ(s.state, NOT_CONFIRMED);
    EXPECT_EQ(s.countdown, 0);
    ASSERT_TRUE(ticks->step(1));
    EXPECT_EQ(checks.ticksOf(1), (std::vector<int>{1, 2}));
}

// A check that was running when its server was switched off or removed
// must not change the list.
TEST_F(TickTest, AResultForAServerSwitchedOffOrRemovedMidCheckIsDropped) {
    store.held = {server("10.0.0.5", 1, 30), server("10.0.0.6", 2, 30), server("10.0.0.7", 3, 30)};
    auto worker = makeWorker();
    bringUp(*worker);
    checks.hold(true);
    ticks->release();
    ASSERT_TRUE(checks.waitRunning(3));
    worker->setServerMonitoring(0, false);
    manager.removeServerData(server("10.0.0.6", 2));
    SignalLog log(manager);
    checks.hold(false);
    ASSERT_TRUE(ticks->waitDone());
    const auto list = worker->getAddedServerList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].state, NOT_MONITORED);
    EXPECT_TRUE(list[0].correspondingLed.isEmpty());
    EXPECT_EQ(list[1].key, 3);
    EXPECT_EQ(list[1].state, CONFIRMED);
    EXPECT_EQ(log.listChanges(), 1);  // the third server's result only
}

TEST_F(TickTest, AResultGoesOnlyToTheEntryWithItsKey) {
    store.held = {server("10.0.0.5", 1, 30), server("10.0.0.6", 2, 30)};
    auto worker = makeWorker();
    bringUp(*worker);
    SignalLog log(manager);
    worker->updateServerState(CheckResult(LANPORT_2, CONFIRMED, 2), 0);  // wrong position
    worker->updateServerState(CheckResult(LANPORT_2, CONFIRMED, 2), 9);
    EXPECT_EQ(log.listChanges(), 0);
    worker->updateServerState(CheckResult(LANPORT_2, CONFIRMED, 2), 1);
    EXPECT_EQ(worker->getAddedServerList()[1].correspondingLed, LANPORT_2);
    EXPECT_EQ(worker->getAddedServerList()[0].state, NOT_CONFIRMED);
    EXPECT_EQ(log.listChanges(), 1);
    worker->updateServerState(CheckResult(LANPORT_2, CONFIRMED, 2), 1);  // same again: no signal
    EXPECT_EQ(log.listChanges(), 1);
}

// Two stored servers that came with one key: each result lands on its own server.
TEST_F(TickTest, StoredServersSharingAKeyGetTheirOwnResults) {
    store.held = {server("10.0.0.5", 0, 30), server("10.0.0.6", 0, 30)};
    checks.answer = [](const ServerMonitorStruct& s) {
        return CheckResult(LANPORT_1, s.serverName == "10.0.0.6" ? CONFIRMED : NOT_CONFIRMED, s.key);
    };
    auto worker = makeWorker();
    bringUp(*worker);
    ASSERT_TRUE(ticks->step(1));
    const auto list = worker->getAddedServerList();
    EXPECT_NE(list[0].key, list[1].key);
    EXPECT_EQ(list[0].state, NOT_CONFIRMED);
    EXPECT_EQ(list[1].state, CONFIRMED);
    EXPECT_EQ(store.written().size(), 2);  // the new key is kept
}

// A stored interval of 0 or below had the server checked at every tick.
TEST_F(TickTest, AStoredIntervalBelowTheDialogsRangeChecksEvery31Ticks) {
    store.held = {server("10.0.0.5", 1, 0), server("10.0.0.6", 2, -7)};
    auto worker = makeWorker();
    bringUp(*worker);
    ASSERT_TRUE(ticks->step(40));
    EXPECT_EQ(checks.ticksOf(1), (std::vector<int>{1, 32}));
    EXPECT_EQ(checks.ticksOf(2), (std::vector<int>{1, 32}));
}

TEST_F(TickTest, TheChecksOfATickRunTogether) {
    QList<ServerMonitorStruct> many;
    for (int i = 0; i < serverMonitor::kMaxServers; ++i) many.append(server(QStringLiteral("10.0.0.%1").arg(i + 1), i + 1));
    store.held = many;
    auto worker = makeWorker();
    EXPECT_GE(QThreadPool::globalInstance()->maxThreadCount(), serverMonitor::kMaxServers);
    bringUp(*worker);
    checks.hold(true);
    ticks->release();
    // Every check of the tick is running at once, none queued behind another.
    EXPECT_TRUE(checks.waitRunning(serverMonitor::kMaxServers));
    checks.hold(false);
    ASSERT_TRUE(ticks->waitDone());
}

TEST_F(TickTest, EndingTheWorkerMidTickWaitsForThatTick) {
    store.held = {server("10.0.0.5", 1, 30), server("10.0.0.6", 2, 30)};
    auto worker = makeWorker();
    bringUp(*worker);
    checks.hold(true);
    ticks->release(2);
    ASSERT_TRUE(checks.waitRunning(2));
    std::atomic<bool> ended{false};
    std::thread owner([&] {
        manager.setServerMonitor(nullptr);
        worker.reset();
        ended = true;
    });
    ASSERT_TRUE(ticks->waitStopped());
    checks.hold(false);
    owner.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(ticks->done(), 1);  // the second tick never started
    EXPECT_EQ(checks.total(), 2);
}

// A check still running from an earlier tick holds up no later tick: each
// waits only for the checks it started, so a slow server does not slow the
// LED status (before, every tick waited its full second for it).
TEST_F(TickTest, ACheckCarriedOverHoldsUpNoLaterTick) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        void wait() {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return open; });
        }
        void letGo() {
            std::lock_guard lock(mutex);
            open = true;
            changed.notify_all();
        }
        ~Gate() { letGo(); }
    } slow;
    store.held = {server("10.0.0.5", 1, 30), server("10.0.0.6", 2, 30)};
    checks.answer = [&slow](const ServerMonitorStruct& s) {
        if (s.key == 1) slow.wait();
        return CheckResult(LANPORT_1, CONFIRMED, s.key);
    };
    auto worker = makeWorker(1000);
    bringUp(*worker);
    SignalLog log(manager);
    // The first tick started the slow check and waits for it up to its
    // second, then reports the other server's result all the same.
    ticks->release();
    ASSERT_TRUE(ticks->waitDone());
    const auto begin = std::chrono::steady_clock::now();
    ticks->release(10);
    const bool done = ticks->waitDone();
    const auto took = std::chrono::steady_clock::now() - begin;
    slow.letGo();
    ASSERT_TRUE(done);
    EXPECT_EQ(log.tickEnds(), 11);
    // Ten seconds before; the bound leaves room for a busy machine.
    EXPECT_LT(took, std::chrono::seconds(5))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(checks.ticksOf(1), std::vector<int>{1});  // not started again while it runs
    EXPECT_EQ(checks.ticksOf(2), std::vector<int>{1});
}

}  // namespace
