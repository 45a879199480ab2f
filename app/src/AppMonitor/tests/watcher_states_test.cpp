// What the watcher finds for real processes of each kind.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "ProcessCheck.h"
#include "platform/host.h"
#include "platform/proc_table.h"
#include "watcher_test_support.h"

namespace appwatch_test {
namespace {

using StatesTest = WatcherTest;

struct Case {
    const char* name;
    std::vector<std::string> args;
    char kernelState;        // what the process shows before the watcher looks
    const char* waitChannel;  // prefix of its wait channel then
    APPLICATION_STATE expected;
};

TEST_F(StatesTest, OneProcessOfEachKind) {
    const Case cases[] = {
        {"st-sleeping", {}, 'S', "", RUNNING},
        {"st-spinning", {"spin", "4"}, 'R', "", NOT_RESPONDING},
        {"st-blocked", {"block"}, 'S', "futex_", NOT_RESPONDING},
        {"st-stopped", {"stop"}, 'T', "", RUNNING},
    };
    std::vector<Wdt_Application> apps;
    for (const auto& c : cases) {
        place(c.name);
        pid_t pid = start(c.name, c.args);
        if (c.kernelState != 'R') {
            ASSERT_TRUE(waitForProcess(pid, c.kernelState, c.waitChannel)) << c.name;
        }
        apps.push_back(record(c.name));
    }
    auto watcher = watch(apps);
    for (const auto& c : cases) EXPECT_TRUE(waitForState(*watcher, c.name, c.expected)) << c.name;
    // A state once found stays while the process stays as it is.
    for (const auto& c : cases) EXPECT_EQ(recordOf(*watcher, c.name).State, c.expected) << c.name;
    stop(watcher);
}

TEST_F(StatesTest, AnEndedProcessIsNotRunningWhetherReapedOrNot) {
    place("st-ending");
    place("st-reaped");
    pid_t zombie = start("st-ending");
    pid_t reaped = start("st-reaped");
    auto watcher = watch({record("st-ending"), record("st-reaped")});
    ASSERT_TRUE(waitForState(*watcher, "st-ending", RUNNING));
    ASSERT_TRUE(waitForState(*watcher, "st-reaped", RUNNING));
    ::kill(zombie, SIGKILL);
    ::kill(reaped, SIGKILL);
    reap(reaped);
    ASSERT_TRUE(waitForProcess(zombie, 'Z'));
    EXPECT_TRUE(waitForState(*watcher, "st-ending", NOT_RUNNING));
    EXPECT_TRUE(waitForState(*watcher, "st-reaped", NOT_RUNNING));
    stop(watcher);
}

// An application found not responding is sampled at the listings alone:
// one of its processes that stops being hung (here stopped, which is no
// hang) shows it running within the passes a new process takes, and the
// end of its processes shows it not running as soon.
TEST_F(StatesTest, ANotRespondingApplicationIsSeenAgainWithinAListing) {
    constexpr int kWithin = static_cast<int>(appMonitor::AppMonitorLinux::kListEvery) + 2;
    place("st-hung-a");
    place("st-hung-b");
    const pid_t a = start("st-hung-a", {"block"});
    const pid_t b = start("st-hung-b", {"block"});
    ASSERT_TRUE(waitForProcess(a, 'S', "futex_"));
    ASSERT_TRUE(waitForProcess(b, 'S', "futex_"));
    auto watcher = watch({record("st-hung-a", 300), record("st-hung-b", 300)});
    ASSERT_TRUE(waitForState(*watcher, "st-hung-a", NOT_RESPONDING));
    ASSERT_TRUE(waitForState(*watcher, "st-hung-b", NOT_RESPONDING));
    ASSERT_EQ(::kill(a, SIGSTOP), 0);
    ASSERT_TRUE(waitForProcess(a, 'T'));
    ::kill(b, SIGKILL);
    reap(b);
    const int at = watcher->checkPasses();
    ASSERT_TRUE(waitForState(*watcher, "st-hung-a", RUNNING));
    ASSERT_TRUE(waitForState(*watcher, "st-hung-b", NOT_RUNNING));
    EXPECT_LE(watcher->checkPasses() - at, kWithin);
    ::kill(a, SIGKILL);
    stop(watcher);
}

// Of a not-responding application with more processes than a listing
// samples, the recovery of the last is seen once its turn comes: within
// five listings for 80.
TEST_F(StatesTest, ARecoveryAmongManyHungProcessesIsSeenInItsTurn) {
    const size_t take = appMonitor::hungTurnSize(80);
    const int kWithin = static_cast<int>((80 + take - 1) / take * appMonitor::AppMonitorLinux::kListEvery) + 2;
    place("st-many");
    std::vector<pid_t> blocked;
    for (int i = 0; i < 80; ++i) blocked.push_back(start("st-many", {"block"}));
    for (pid_t pid : blocked) ASSERT_TRUE(waitForProcess(pid, 'S', "futex_"));
    auto watcher = watch({record("st-many", 300)});
    ASSERT_TRUE(waitForState(*watcher, "st-many", NOT_RESPONDING));
    const pid_t last = *std::max_element(blocked.begin(), blocked.end());
    ASSERT_EQ(::kill(last, SIGSTOP), 0);
    ASSERT_TRUE(waitForProcess(last, 'T'));
    const int at = watcher->checkPasses();
    ASSERT_TRUE(waitForState(*watcher, "st-many", RUNNING));
    EXPECT_LE(watcher->checkPasses() - at, kWithin);
    for (pid_t pid : blocked) ::kill(pid, SIGKILL);
    stop(watcher);
}

// What a listing reads of a not-responding application of many processes
// (each named by its argv[0] alone, whose names are the dearer to read):
// the names and samples of those in their turn alone, hungTurnSize a
// listing. Each pass between listings reads its first alone.
TEST_F(StatesTest, AListingReadsOfManyHungProcessesThoseInTheirTurnAlone) {
    constexpr unsigned long kProcesses = 100;
    constexpr unsigned long kListings = 5;
    place("st-costly");
    std::vector<pid_t> blocked;
    for (unsigned long i = 0; i < kProcesses; ++i) blocked.push_back(start("st-costly", {"block"}));
    for (pid_t pid : blocked) ASSERT_TRUE(waitForProcess(pid, 'S', "futex_"));
    auto watcher = watch({record("st-costly", 300)});
    ASSERT_TRUE(waitForState(*watcher, "st-costly", NOT_RESPONDING));
    const unsigned long scans = platform::processTableScans();
    const unsigned long names = platform::processNameReads();
    const unsigned long samples = platform::processSampleReads();
    ASSERT_TRUE(waitFor([&] { return platform::processTableScans() - scans >= kListings; }));
    const unsigned long listings = platform::processTableScans() - scans + 1;
    // Per listing: its turn, the first process at each pass, and every other
    // process of the namespace (the test, the emulator) in theirs.
    const unsigned long others = platform::processIds().size() - kProcesses;
    const unsigned long perListing = appMonitor::hungTurnSize(kProcesses) + appMonitor::AppMonitorLinux::kListEvery;
    EXPECT_LE(platform::processNameReads() - names, listings * (perListing + others));
    // Two readings of each sampled process.
    EXPECT_LE(platform::processSampleReads() - samples, listings * 2 * perListing);
    for (pid_t pid : blocked) ::kill(pid, SIGKILL);
    stop(watcher);
}

// Processes of a not-responding application that exec another program
// while they wait for their turn: once all but the first have and the
// first ended, the listing samples none alive, reads the others' names at
// once and shows the application not running, as a new process is seen.
// The first, which the passes between listings sample, stays hung until
// then (an exec inside a sample looks like a process that runs).
TEST_F(StatesTest, HungProcessesThatExecAnotherProgramAreSeenGoneWhenNoneSampledIsLeft) {
    constexpr size_t kProcesses = 40;
    place("st-leaving");
    place("st-left");
    std::vector<pid_t> blocked;
    for (size_t i = 0; i < kProcesses; ++i)
        blocked.push_back(start("st-leaving", {"block-exec", treeDir_ + "/st-left"}));
    for (pid_t pid : blocked) ASSERT_TRUE(waitForProcess(pid, 'S', "futex_"));
    auto watcher = watch({record("st-leaving", 300)});
    ASSERT_TRUE(waitForState(*watcher, "st-leaving", NOT_RESPONDING));
    const pid_t first = *std::min_element(blocked.begin(), blocked.end());
    for (pid_t pid : blocked) {
        if (pid == first) continue;
        ASSERT_EQ(::kill(pid, SIGUSR1), 0);
    }
    for (pid_t pid : blocked)
        ASSERT_TRUE(pid == first || waitFor([&] {
                        const auto read = platform::processNames(pid);
                        return read && appMonitor::processBaseName(read->argv0) == "st-left";
                    }));
    const int at = watcher->checkPasses();
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    reap(first);
    ASSERT_TRUE(waitForState(*watcher, "st-leaving", NOT_RUNNING));
    EXPECT_LE(watcher->checkPasses() - at, static_cast<int>(appMonitor::AppMonitorLinux::kListEvery) + 2);
    for (pid_t pid : blocked) ::kill(pid, SIGKILL);
    stop(watcher);
}

TEST_F(StatesTest, MonitoringOffIsNotMonitoringAndNeverAnEpisode) {
    place("st-off");
    pid_t pid = start("st-off", {"block"});
    ASSERT_TRUE(waitForProcess(pid, 'S', "futex_"));
    auto watcher = watch({record("st-off", 60, 1, false)});
    ASSERT_TRUE(waitForState(*watcher, "st-off", NOT_MONITORING));
    // A few passes later: still no episode counted, nothing restarted.
    const int passes = watcher->restartPasses();
    advanceAndPass(*watcher, 61);
    EXPECT_GT(watcher->restartPasses(), passes);
    EXPECT_EQ(recordOf(*watcher, "st-off").State, NOT_MONITORING);
    EXPECT_EQ(recordOf(*watcher, "st-off").FailureCount, 0);
    EXPECT_EQ(startsOf("st-off"), 0);
    EXPECT_EQ(reboots(), 0);
    stop(watcher);
}

TEST_F(StatesTest, SeveralProcessesOfOneName) {
    place("st-three");
    std::vector<pid_t> blocked;
    for (int i = 0; i < 2; ++i) blocked.push_back(start("st-three", {"block"}));
    pid_t sleeper = start("st-three");
    for (pid_t pid : blocked) ASSERT_TRUE(waitForProcess(pid, 'S', "futex_"));
    auto watcher = watch({record("st-three")});
    // One of three not hung keeps the application running.
    ASSERT_TRUE(waitForState(*watcher, "st-three", RUNNING));
    ::kill(sleeper, SIGKILL);
    reap(sleeper);
    blocked.push_back(start("st-three", {"block"}));
    ASSERT_TRUE(waitForProcess(blocked.back(), 'S', "futex_"));
    EXPECT_TRUE(waitForState(*watcher, "st-three", NOT_RESPONDING));
    EXPECT_EQ(recordOf(*watcher, "st-three").FailureCount, 1);
    stop(watcher);
}

// A process's CPU share is over the time between its own two readings: the
// second comes when its application is judged, after those of the processes
// before it (long after the sample window for the last of many on a busy
// board). 200 ms of CPU over half a second is 40 %, not hung, though it was
// all of a 200 ms window.
TEST_F(StatesTest, AShareIsOverTheTimeBetweenTheProcesssOwnReadings) {
    const pid_t self = ::getpid();
    const appMonitor::ProcessReadings before = appMonitor::readProcesses({self});
    ASSERT_EQ(before.count(self), 1u);
    const auto cpu = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto from = cpu();
    while (cpu() - from < std::chrono::milliseconds(200)) {
    }
    std::this_thread::sleep_until(before.at(self).at + std::chrono::milliseconds(500));
    pid_t witness = -1;
    EXPECT_EQ(appMonitor::judgeApplication(record("self"), {self}, before, &witness), RUNNING);
    EXPECT_EQ(witness, self);
}

// A process that ends between a pass's two readings was neither running nor
// hung over its sample: alone, its application is not running; beside a hung
// one, not responding (a pending restart of it stands).
TEST_F(StatesTest, AProcessThatEndsInsideItsSampleIsNotTheApplicationRunning) {
    place("st-ends");
    const pid_t hung = start("st-ends", {"block"});
    const pid_t ending = start("st-ends");
    ASSERT_TRUE(waitForProcess(hung, 'S', "futex_"));
    ASSERT_TRUE(waitForProcess(ending, 'S'));
    struct Judged {
        std::vector<pid_t> pids;
        APPLICATION_STATE expected;
    };
    const appMonitor::ProcessReadings before = appMonitor::readProcesses({ending, hung});
    ASSERT_EQ(before.size(), 2u);
    ::kill(ending, SIGKILL);
    reap(ending);
    std::this_thread::sleep_until(before.at(hung).at + std::chrono::milliseconds(200));
    for (const Judged& j : {Judged{{ending}, NOT_RUNNING}, Judged{{ending, hung}, NOT_RESPONDING}}) {
        pid_t witness = 0;
        EXPECT_EQ(appMonitor::judgeApplication(record("st-ends"), j.pids, before, &witness), j.expected)
            << j.pids.size() << " processes";
        EXPECT_EQ(witness, -1);
    }
    ::kill(hung, SIGKILL);
    reap(hung);
}

// A hung process that ends inside its sample, its pid taken by another
// process before the second reading, ended as well: the other one, sleeping,
// is not the application running (its pending restart stands).
TEST_F(StatesTest, AProcessWhosePidIsTakenInsideItsSampleIsNotTheApplicationRunning) {
    place("st-taken");
    place("st-taker");
    const pid_t hung = start("st-taken", {"block"});
    ASSERT_TRUE(waitForProcess(hung, 'S', "futex_"));
    const appMonitor::ProcessReadings before = appMonitor::readProcesses({hung});
    ASSERT_EQ(before.size(), 1u);
    ::kill(hung, SIGKILL);
    reap(hung);
    ASSERT_TRUE(giveNextPid(hung));
    const pid_t taker = start("st-taker");
    ASSERT_EQ(taker, hung);
    ASSERT_TRUE(waitForProcess(taker, 'S'));
    std::this_thread::sleep_until(before.at(hung).at + std::chrono::milliseconds(200));
    pid_t witness = 0;
    EXPECT_EQ(appMonitor::judgeApplication(record("st-taken"), {hung}, before, &witness), NOT_RUNNING);
    EXPECT_EQ(witness, -1);
    ::kill(taker, SIGKILL);
    reap(taker);
}

}  // namespace
}  // namespace appwatch_test
