// The watcher's list operations and its end.
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "platform/proc_table.h"
#include "watcher_test_support.h"

namespace appwatch_test {
namespace {

using LifecycleTest = WatcherTest;
using Clock = std::chrono::steady_clock;

TEST_F(LifecycleTest, ListLimitAndCopies) {
    std::vector<Wdt_Application> stored;
    for (int i = 0; i < 6; ++i) stored.push_back(record("lc-stored" + std::to_string(i)));
    stored.insert(stored.begin() + 1, record("lc-stored0", 120));  // a name again
    stored[0].FailureCount = 7;
    stored[0].State = RUNNING;
    auto watcher = watch(stored);
    // A longer stored list gives the first five names, each once; counts
    // start again at each start.
    const auto apps = watcher->getAppsList();
    ASSERT_EQ(apps.size(), 5);
    EXPECT_EQ(watcher->getCurrentNumApps(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(apps[i].Name), "lc-stored" + std::to_string(i));
    EXPECT_EQ(apps[0].TimeOutValue, 60);
    EXPECT_EQ(recordOf(*watcher, "lc-stored0").FailureCount, 0);
    watcher->addOrOverrideApplication("lc-new", kAppDir, 60, 0, true, true);
    EXPECT_EQ(watcher->getCurrentNumApps(), 5);
    for (int i = 0; i < 6; ++i) watcher->removeApplication("lc-stored" + std::to_string(i));
    EXPECT_EQ(watcher->getCurrentNumApps(), 0);

    for (int i = 0; i < 5; ++i) watcher->addOrOverrideApplication("lc-" + std::to_string(i), kAppDir, 60, 0, true, true);
    watcher->addOrOverrideApplication("lc-sixth", kAppDir, 60, 0, true, true);
    EXPECT_EQ(watcher->getCurrentNumApps(), 5);
    // Replacing one works at five.
    watcher->addOrOverrideApplication("lc-2", "/elsewhere", 90, 0, false, true);
    ASSERT_EQ(watcher->getCurrentNumApps(), 5);
    EXPECT_STREQ(recordOf(*watcher, "lc-2").Path, "/elsewhere");
    EXPECT_EQ(recordOf(*watcher, "lc-2").TimeOutValue, 90);
    EXPECT_FALSE(recordOf(*watcher, "lc-2").MonitoringEnabled);
    EXPECT_FALSE(watcher->containsApplication("lc-2"));
    EXPECT_EQ(watcher->getApplicationLimit(), 5);

    // A name longer than the field is cut to 511 bytes.
    watcher->removeApplication("lc-0");
    watcher->addOrOverrideApplication(std::string(600, 'n'), kAppDir, 60, 0, true, true);
    EXPECT_EQ(recordOf(*watcher, std::string(511, 'n')).Name[510], 'n');
    stop(watcher);
}

TEST_F(LifecycleTest, StopMonitorAllSwitchesEveryRecord) {
    place("lc-off");
    start("lc-off");
    auto watcher = watch({record("lc-off"), record("lc-absent")});
    ASSERT_TRUE(waitForState(*watcher, "lc-off", RUNNING));
    watcher->stopMonitorAll(0);
    for (const auto& app : watcher->getAppsList()) {
        EXPECT_FALSE(app.MonitoringEnabled);
        EXPECT_EQ(app.State, NOT_MONITORING);
        EXPECT_EQ(app._previousState, NOT_MONITORING);
    }
    watcher->stopMonitorAll(1);
    EXPECT_TRUE(waitForState(*watcher, "lc-off", RUNNING));
    EXPECT_TRUE(waitForState(*watcher, "lc-absent", NOT_RUNNING));
    stop(watcher);
}

// Nothing to sample (no process, monitoring off): a pass still lasts the
// sample's 200 ms instead of spinning.
TEST_F(LifecycleTest, APassWithNothingToSampleStillTakesItsTime) {
    auto watcher = watch({record("lc-absent"), record("lc-unwatched", 60, 0, false)});
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= 1; }));
    const int first = watcher->checkPasses();
    const auto begin = Clock::now();
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= first + 3; }));
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(2 * 200));
    stop(watcher);
}

// One scan of the process table serves all five applications, running or
// not; with some not running it comes every kListEvery passes (a missing
// program is not looked for at every pass); a pass with none monitored
// scans nothing.
TEST_F(LifecycleTest, APassScansTheProcessTableOnce) {
    place("lc-scan-a");
    place("lc-scan-b");
    start("lc-scan-a");
    start("lc-scan-b");
    auto watcher = watch({record("lc-scan-a"), record("lc-scan-b"), record("lc-scan-c"), record("lc-scan-d"),
                          record("lc-scan-e")});
    ASSERT_TRUE(waitForState(*watcher, "lc-scan-a", RUNNING));
    ASSERT_TRUE(waitForState(*watcher, "lc-scan-b", RUNNING));
    ASSERT_TRUE(waitForState(*watcher, "lc-scan-c", NOT_RUNNING));
    constexpr long kEvery = static_cast<long>(appMonitor::AppMonitorLinux::kListEvery);
    const int passes = watcher->checkPasses();
    const unsigned long scans = platform::processTableScans();
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= passes + 3 * kEvery; }));
    const long passed = watcher->checkPasses() - passes;
    const long scanned = static_cast<long>(platform::processTableScans() - scans);
    // A pass under way at either reading counts on one side only.
    EXPECT_LE(scanned, passed / kEvery + 1);
    EXPECT_GE(scanned, passed / kEvery - 1);

    watcher->stopMonitorAll(0);
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= passes + 6; }));
    const int quiet = watcher->checkPasses();
    const unsigned long quietScans = platform::processTableScans();
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= quiet + 3; }));
    EXPECT_LE(platform::processTableScans() - quietScans, 1u);
    stop(watcher);
}

// A pass samples every process of every watched name, and a test can hold
// it open (as a slow machine would). The GUI thread's calls (after every state change and
// edit) must not wait for it: here a pass over sixty processes of one name
// is held open while they run, and none of their locks had to wait for
// another holder (the watcher counts such waits).
TEST_F(LifecycleTest, TheGuiThreadNeverWaitsOnAPass) {
    place("lc-many");
    for (int i = 0; i < 60; ++i) start("lc-many");
    // Holds the check loop inside a pass until let go (at the latest when
    // the test ends, before the watcher goes).
    struct PassGate {
        std::mutex mutex;
        std::condition_variable changed;
        bool inPass = false, open = false;
        void hold() {
            std::unique_lock lock(mutex);
            inPass = true;
            changed.notify_all();
            changed.wait(lock, [&] { return open; });
        }
        bool waitHeld() {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, std::chrono::seconds(30), [&] { return inPass; });
        }
        void letGo() {
            std::lock_guard lock(mutex);
            open = true;
            changed.notify_all();
        }
        ~PassGate() { letGo(); }
    } gate;
    auto watcher = watch({});
    const CheckHook holdThePass([&gate] { gate.hold(); });
    // Whatever ends the test, the pass is let go before the watcher waits for it.
    const struct LetGo {
        PassGate& gate;
        ~LetGo() { gate.letGo(); }
    } letGo{gate};
    watcher->addOrOverrideApplication("lc-many", kAppDir, 60, 0, true, true);
    ASSERT_TRUE(gate.waitHeld());
    const int passes = watcher->checkPasses();
    // What the list manager and the table do from the GUI thread. They end
    // while the pass is held, or they waited for it: the deadline only
    // keeps a broken watcher from hanging the test.
    auto gui = std::async(std::launch::async, [&] {
        for (int kind : {0, 1}) watcher->stopMonitorAll(kind);
        watcher->addOrOverrideApplication("lc-other", kAppDir, 90, 0, true, true);
        watcher->removeApplication("lc-other");
        return watcher->getAppsList().size() + size_t(watcher->getCurrentNumApps());
    });
    const bool done = gui.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_EQ(watcher->checkPasses(), passes) << "the pass was not held";
    gate.letGo();
    ASSERT_TRUE(done || gui.wait_for(std::chrono::seconds(60)) == std::future_status::ready);
    EXPECT_TRUE(done) << "the GUI calls ended only after the pass";
    EXPECT_EQ(gui.get(), 2u);
    // The held pass's results were for a list that changed meanwhile; the
    // next passes find the application running. The wait leaves room for a
    // pass over sixty processes on two busy cores.
    EXPECT_TRUE(waitForState(*watcher, "lc-many", RUNNING, std::chrono::seconds(120)));
    stop(watcher);
}

TEST_F(LifecycleTest, EndsPromptlyMidPass) {
    place("lc-mid");
    start("lc-mid", {"spin", "2"});
    std::promise<void> checking;
    std::once_flag told;
    const CheckHook inAPass([&] { std::call_once(told, [&] { checking.set_value(); }); });
    auto watcher = watch({record("lc-mid")});
    // A check of the pass has begun: the watcher goes while it samples.
    ASSERT_EQ(checking.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto begin = Clock::now();
    watcher.reset();
    // Far below the restart loop's 5 s.
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(2));
}

// The restart loop waits for the GUI thread, which is busy destroying the
// watcher: the destructor must release it, not wait for it.
TEST_F(LifecycleTest, EndsPromptlyWithAHandOverWaiting) {
    place("lc-handover");
    start("lc-handover", {"block"});
    auto watcher = watch({record("lc-handover", 60)});
    ASSERT_TRUE(waitForState(*watcher, "lc-handover", NOT_RESPONDING));
    board().advanceClock(61LL * 1000000000LL);
    QThread::msleep(100);  // no events run here: the hand-over stays waiting
    const auto begin = Clock::now();
    watcher.reset();
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(2));
    // The queued restart went with the watcher.
    QCoreApplication::processEvents();
    EXPECT_EQ(startsOf("lc-handover"), 0);
}

}  // namespace
}  // namespace appwatch_test
