// The watcher keeps what names each process from one listing to the next,
// knowing a process by its pid with its start, kernel name and stack: a pid
// another process took and a process that takes a watched name by exec are
// found as fast as a new process, names of processes that did neither are
// never read again, and a pass that lists nothing still decides as a pass
// over the whole table.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ProcessCheck.h"
#include "ProcessNames.h"
#include "platform/host.h"
#include "watcher_test_support.h"
#include "platform/proc_table.h"

namespace appwatch_test {
namespace {

using NamesTest = WatcherTest;

// While the application is not running the table is listed every
// kListEvery passes: a new process of its name is found within that many
// passes (and the one in progress).
constexpr int kNewProcessPasses = static_cast<int>(appMonitor::AppMonitorLinux::kListEvery) + 2;

// A launcher under another name that execs the watched program: started
// before the watcher (known from its first listing) or while it runs. Either
// is seen under the program's name within the passes a new process takes.
TEST_F(NamesTest, AProcessThatExecsTheProgramIsFoundAsFastAsANewOne) {
    struct Case {
        const char* name;
        bool beforeTheWatcher;
    };
    for (const Case& c : {Case{"nm-old", true}, Case{"nm-young", false}}) {
        SCOPED_TRACE(c.name);
        const std::string launcher = std::string(c.name) + "-launcher";
        place(c.name);
        place(launcher);
        pid_t pid = -1;
        if (c.beforeTheWatcher) pid = start(launcher, {"exec", treeDir_ + "/" + c.name});
        auto watcher = watch({record(c.name)});
        ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= 2; }));
        if (!c.beforeTheWatcher) {
            pid = start(launcher, {"exec", treeDir_ + "/" + c.name});
            const int seen = watcher->checkPasses();
            ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= seen + 2; }));
        }
        EXPECT_EQ(recordOf(*watcher, c.name).State, NOT_RUNNING);
        ASSERT_TRUE(waitForSignalWait(pid));
        ASSERT_EQ(::kill(pid, SIGUSR1), 0);
        // Counted from when it bears the program's name: a slow exec on a
        // loaded machine cannot look like a late watcher.
        ASSERT_TRUE(waitFor([&] {
            const auto read = platform::processNames(pid);
            return read && appMonitor::processBaseName(read->argv0) == c.name;
        }));
        const int atExec = watcher->checkPasses();
        ASSERT_TRUE(waitForState(*watcher, c.name, RUNNING, std::chrono::seconds(30)));
        EXPECT_LE(watcher->checkPasses() - atExec, kNewProcessPasses);
        stop(watcher);
    }
}

// While every application runs, passes list nothing. When the known process
// of one ends and another of its name is already running, the same pass
// lists the table and finds it: the application never shows not running.
TEST_F(NamesTest, APassWithoutAListingDecidesAsOneOverTheTable) {
    place("nm-first");
    place("nm-second");
    const pid_t first = start("nm-first");
    start("nm-second");
    auto watcher = watch({record("nm-first"), record("nm-second")});
    ASSERT_TRUE(waitForState(*watcher, "nm-first", RUNNING));
    ASSERT_TRUE(waitForState(*watcher, "nm-second", RUNNING));
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= 3; }));
    const int passes = watcher->checkPasses();
    const unsigned long listings = platform::processTableScans();
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= passes + 4; }));
    EXPECT_LE(platform::processTableScans() - listings, 1u);

    start("nm-first");  // a second process of the name, unknown to the watcher
    ::kill(first, SIGKILL);
    reap(first);
    const int afterKill = watcher->checkPasses();
    bool alwaysRunning = true;
    ASSERT_TRUE(waitFor([&] {
        alwaysRunning = alwaysRunning && recordOf(*watcher, "nm-first").State == RUNNING;
        return watcher->checkPasses() >= afterKill + 4;
    }));
    EXPECT_TRUE(alwaysRunning);
    stop(watcher);
}

// Makes the next process of this PID namespace (the test's own: the
// fixture runs it under boardemu-nsrun --pid) get `pid`, if it is free.
bool nextPidIs(pid_t pid) {
    const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string text = std::to_string(pid - 1);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Processes of other names, known to the watcher since its first listing,
// are killed and three missing applications started at their pids between
// two listings (a pass is held open meanwhile). Each is found within the
// passes a new process takes: the old entry's names are not taken for the
// new process's.
TEST_F(NamesTest, AProgramStartedAtATakenPidIsFoundAsFastAsANewOne) {
    // Only the test's processes are in this table: a PID namespace of its own.
    ASSERT_LT(platform::processIds().size(), 50u) << "run under boardemu-nsrun --pid";
    const std::vector<std::string> apps{"nr-a", "nr-b", "nr-c"};
    place("nr-other");
    for (const std::string& name : apps) place(name);
    // Three neighbours: each pid of the old code's turns comes at another listing.
    ASSERT_TRUE(nextPidIs(20000));
    std::vector<pid_t> others;
    for (int i = 0; i < 3; ++i) others.push_back(start("nr-other"));
    ASSERT_EQ(others, (std::vector<pid_t>{20000, 20001, 20002}));
    std::vector<Wdt_Application> records;
    for (const std::string& name : apps) records.push_back(record(name));
    auto watcher = watch(records);
    for (const std::string& name : apps) ASSERT_TRUE(waitForState(*watcher, name, NOT_RUNNING));
    // Past the listings of the watcher's first passes.
    ASSERT_TRUE(waitFor([&] { return watcher->checkPasses() >= 2 * kNewProcessPasses; }));

    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    int atSwap = 0;
    {
        // The pass is let go however the block ends.
        struct LetGo {
            std::mutex& m;
            std::condition_variable& cv;
            bool& release;
            ~LetGo() {
                {
                    std::lock_guard<std::mutex> lock(m);
                    release = true;
                }
                cv.notify_all();
            }
        };
        CheckHook hook([&] {
            std::unique_lock<std::mutex> lock(m);
            if (release) return;
            held = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        });
        const LetGo letGo{m, cv, release};
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(15), [&] { return held; }));
        for (pid_t pid : others) {
            ::kill(pid, SIGKILL);
            reap(pid);
        }
        ASSERT_TRUE(nextPidIs(20000));
        for (const std::string& name : apps) start(name);
        for (size_t i = 0; i < apps.size(); ++i) {
            const auto read = platform::processNames(others[i]);
            ASSERT_TRUE(read && appMonitor::processBaseName(read->argv0) == apps[i]) << others[i];
        }
        atSwap = watcher->checkPasses();
    }
    for (const std::string& name : apps) ASSERT_TRUE(waitForState(*watcher, name, RUNNING, std::chrono::seconds(30)));
    EXPECT_LE(watcher->checkPasses() - atSwap, kNewProcessPasses);
    stop(watcher);
}

// Names are read once per process: listings of a table where no process
// started, ended or exec'd read none, whatever the processes' names.
TEST_F(NamesTest, ListingsOfAnUnchangedTableReadNoNames) {
    place("nf-many");
    place("nf-launcher");
    for (int i = 0; i < 20; ++i) start("nf-many");
    const pid_t launcher = start("nf-launcher", {"exec", treeDir_ + "/nf-many"});
    ASSERT_TRUE(waitForSignalWait(launcher));
    appMonitor::ProcessNames names;
    const std::vector<std::string> watched{"nf-many"};
    ASSERT_EQ(names.scan(watched)[0].size(), 20u);
    unsigned long reads = names.reads();
    for (int i = 0; i < 30; ++i) ASSERT_EQ(names.scan(watched)[0].size(), 20u);
    EXPECT_EQ(names.reads(), reads);
    // The exec is one process more to read, at the next listing.
    ASSERT_EQ(::kill(launcher, SIGUSR1), 0);
    ASSERT_TRUE(waitFor([&] {
        const auto read = platform::processNames(launcher);
        return read && appMonitor::processBaseName(read->argv0) == "nf-many";
    }));
    reads = names.reads();
    EXPECT_EQ(names.scan(watched)[0].size(), 21u);
    EXPECT_EQ(names.reads(), reads + 1);
}

}  // namespace
}  // namespace appwatch_test
