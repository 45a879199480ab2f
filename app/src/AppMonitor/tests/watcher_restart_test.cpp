// Restarts after the time-out, failure counts and the reboot, on the
// board's clock with real processes.
#include <signal.h>

#include <filesystem>
#include <limits>

#include "platform/proc_table.h"
#include "watcher_test_support.h"

namespace appwatch_test {
namespace {

class RestartTest : public WatcherTest {
protected:
    // A hung process of `name`, found NOT_RESPONDING with its episode counted.
    pid_t hang(appMonitor::AppMonitorLinux& watcher, const std::string& name, int expectedCount) {
        pid_t pid = start(name, {"block"});
        EXPECT_TRUE(waitForState(watcher, name, NOT_RESPONDING)) << name;
        EXPECT_TRUE(waitFor([&] { return recordOf(watcher, name).FailureCount == expectedCount; })) << name;
        return pid;
    }
    // Lets the time-out run out: the hung process goes by SIGTERM and the
    // program is started again from the tree; the relaunch is ended again
    // so the next episode starts from nothing.
    void restartEpisode(appMonitor::AppMonitorLinux& watcher, const std::string& name, pid_t hung) {
        const int starts = startsOf(name);
        advanceAndPass(watcher, 61);
        EXPECT_TRUE(endedBySigterm(hung)) << name;
        EXPECT_TRUE(waitFor([&] { return startsOf(name) == starts + 1 && relaunched(name).size() == 1; })) << name;
        EXPECT_TRUE(waitForState(watcher, name, RUNNING)) << name;
        for (pid_t pid : relaunched(name)) ::kill(pid, SIGKILL);
        EXPECT_TRUE(waitForState(watcher, name, NOT_RUNNING)) << name;
    }
};

TEST_F(RestartTest, TimeOutRunsOnTheBoardClock) {
    LogCapture log;
    place("rs-timeout");
    auto watcher = watch({record("rs-timeout", 60)});
    pid_t hung = hang(*watcher, "rs-timeout", 1);
    advanceAndPass(*watcher, 55);
    EXPECT_EQ(startsOf("rs-timeout"), 0);
    EXPECT_TRUE(alive(hung)) << "killed before its time-out";
    EXPECT_EQ(recordOf(*watcher, "rs-timeout").State, NOT_RESPONDING);

    advanceAndPass(*watcher, 6);
    EXPECT_TRUE(endedBySigterm(hung));
    ASSERT_TRUE(waitFor([&] { return relaunched("rs-timeout").size() == 1; }));
    EXPECT_EQ(startsOf("rs-timeout"), 1);
    EXPECT_TRUE(log.contains("Restart rs-timeout Application name [0] - "));
    EXPECT_TRUE(waitForState(*watcher, "rs-timeout", RUNNING));
    EXPECT_EQ(recordOf(*watcher, "rs-timeout").FailureCount, 1);
    EXPECT_EQ(reboots(), 0);
    // Done once: further passes start nothing more.
    advanceAndPass(*watcher, 61);
    EXPECT_EQ(startsOf("rs-timeout"), 1);
    stop(watcher);
}

TEST_F(RestartTest, RebootComesWithTheFailureMaxthEpisode) {
    for (int failureMax : {0, 1, 2}) {
        SCOPED_TRACE(failureMax);
        const std::string name = "rs-max" + std::to_string(failureMax);
        place(name);
        const int rebootsBefore = reboots();
        auto watcher = watch({record(name, 60, failureMax)});
        restartEpisode(*watcher, name, hang(*watcher, name, 1));
        EXPECT_EQ(reboots() - rebootsBefore, failureMax == 1 ? 1 : 0);
        restartEpisode(*watcher, name, hang(*watcher, name, 2));
        // The reboot is asked for, and the program is still started again.
        EXPECT_EQ(reboots() - rebootsBefore, failureMax == 0 ? 0 : 1 + (failureMax == 1 ? 1 : 0));
        EXPECT_EQ(startsOf(name), 2);
        stop(watcher);
    }
}

// The reboot comes once the count reaches FailureMax - 1, for any limit of
// 1 and above and any count a record can hold (the emulated board only
// notes the request).
TEST_F(RestartTest, RebootAtTheLimitForAnyLimitAndCount) {
    constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    struct Case {
        int failureMax, failureCount;
        bool reboot;
    };
    const Case cases[] = {
        {0, 0, false},  {0, kHigh, false}, {2, 0, false},    {2, 1, true},     {10, 8, false},
        {10, 9, true},  {1, 0, true},      {10, kHigh, true},
        // Below 1 (only a hand-edited list holds one) is never, as 0 is.
        {-1, 0, false}, {-1, -2, false},   {kLow, 0, false}, {kLow, kLow, false},
        {kHigh, kHigh - 2, false}, {kHigh, kHigh - 1, true},
        // Above the page's list (a hand-edited 11): at that count, as the page shows it.
        {11, 9, false}, {11, 10, true},
    };
    place("rs-limit");
    auto watcher = watch({});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.failureMax) + "/" + std::to_string(c.failureCount));
        Wdt_Application app = record("rs-limit", 60, c.failureMax);
        app.FailureCount = c.failureCount;
        const int before = reboots();
        watcher->RestartApplication(app);
        EXPECT_EQ(reboots() - before, c.reboot ? 1 : 0);
    }
    stop(watcher);
}

// A restart that finds no process to end says so, and still starts it.
TEST_F(RestartTest, NothingToEndIsLoggedAsAFailure) {
    LogCapture log;
    place("rs-gone");
    auto watcher = watch({});
    watcher->RestartApplication(record("rs-gone"));
    EXPECT_TRUE(log.contains("Restart rs-gone Application name [1] - "));
    EXPECT_EQ(startsOf("rs-gone"), 1);
    EXPECT_TRUE(waitFor([&] { return relaunched("rs-gone").size() == 1; }));
    stop(watcher);
}

TEST_F(RestartTest, RecoveryDropsTheRestartAndKeepsTheCount) {
    place("rs-recover");
    auto watcher = watch({record("rs-recover", 60, 1)});
    pid_t hung = hang(*watcher, "rs-recover", 1);
    start("rs-recover");  // a live one beside it: running again
    ASSERT_TRUE(waitForState(*watcher, "rs-recover", RUNNING));
    advanceAndPass(*watcher, 61);
    EXPECT_TRUE(alive(hung));
    EXPECT_EQ(startsOf("rs-recover"), 0);
    EXPECT_EQ(reboots(), 0);
    EXPECT_EQ(recordOf(*watcher, "rs-recover").FailureCount, 1);
    stop(watcher);
}

// A hung process that recovers just after a listing: a pass that sampled
// after the recovery finds it running, and a time-out that runs out after
// that pass restarts nothing (the passes between listings do not keep a
// stale not responding for the restart to act on).
TEST_F(RestartTest, ARecoverySeenByAPassDropsTheRestartBeforeTheNextListing) {
    place("rs-quiet");
    auto watcher = watch({record("rs-quiet", 60)});
    pid_t hung = hang(*watcher, "rs-quiet", 1);
    // Just after a pass that listed the table, so the next ones do not.
    const unsigned long scans = platform::processTableScans();
    ASSERT_TRUE(waitFor([&] { return platform::processTableScans() != scans; }));
    const int listing = watcher->checkPasses();
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() > listing; }));
    ASSERT_EQ(::kill(hung, SIGSTOP), 0);  // stopped is no hang
    ASSERT_TRUE(waitForProcess(hung, 'T'));
    const int stopped = watcher->checkPasses();
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= stopped + 2; }));
    EXPECT_EQ(recordOf(*watcher, "rs-quiet").State, RUNNING);
    advanceAndPass(*watcher, 61);
    EXPECT_TRUE(alive(hung));
    EXPECT_EQ(startsOf("rs-quiet"), 0);
    ::kill(hung, SIGKILL);
    stop(watcher);
}

TEST_F(RestartTest, ANewFailureMaxResetsTheCountAndTheEpisode) {
    place("rs-edit");
    auto watcher = watch({record("rs-edit", 60, 3)});
    pid_t hung = hang(*watcher, "rs-edit", 1);
    const std::string path = kAppDir;
    // Same FailureMax, new time-out: the count stays, and the pending
    // restart went with the edit, so the next pass counts a fresh episode.
    watcher->addOrOverrideApplication("rs-edit", path, 120, 3, true, true);
    EXPECT_EQ(recordOf(*watcher, "rs-edit").TimeOutValue, 120);
    EXPECT_TRUE(waitFor([&] { return recordOf(*watcher, "rs-edit").FailureCount == 2; }));
    // A new FailureMax starts the count again (at the episode that follows).
    watcher->addOrOverrideApplication("rs-edit", path, 120, 4, true, true);
    EXPECT_TRUE(waitFor([&] { return recordOf(*watcher, "rs-edit").FailureCount == 1; }));
    advanceAndPass(*watcher, 5);
    EXPECT_EQ(recordOf(*watcher, "rs-edit").FailureCount, 1);
    EXPECT_EQ(recordOf(*watcher, "rs-edit").FailureMax, 4);
    EXPECT_TRUE(alive(hung));
    stop(watcher);
}

// Names as a file dialog or the list file may give them: each is found,
// killed and started again as it is, and nothing of it runs as code.
TEST_F(RestartTest, NamesAreNeverCommandText) {
    const std::vector<std::string> names = {"a b", "x;touch y", "-v", "$(id)", "twenty-chars-name-20"};
    ASSERT_EQ(names.back().size(), 20u);
    std::vector<Wdt_Application> apps;
    for (const auto& n : names) {
        place(n);
        apps.push_back(record(n));
    }
    // Its name holds the first application's whole name.
    place("a b-decoy");
    pid_t decoy = start("a b-decoy", {"block"});
    auto watcher = watch(apps);
    std::vector<pid_t> hung;
    for (const auto& n : names) hung.push_back(hang(*watcher, n, 1));
    advanceAndPass(*watcher, 61);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(endedBySigterm(hung[i]));
        EXPECT_TRUE(waitFor([&] { return relaunched(names[i]).size() == 1; }));
        EXPECT_EQ(startsOf(names[i]), 1);
        EXPECT_TRUE(waitForState(*watcher, names[i], RUNNING));
    }
    EXPECT_TRUE(alive(decoy));
    EXPECT_FALSE(std::filesystem::exists("y"));
    EXPECT_FALSE(std::filesystem::exists(treeDir_ + "/y"));
    stop(watcher);
}

}  // namespace
}  // namespace appwatch_test
