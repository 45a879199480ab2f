// The watcher keeps what names each process from one pass to the next: a
// process that takes a watched name by exec is still found, a program started
// at a reused pid is found as at a fresh one, and a pass that lists nothing
// still decides as a pass over the whole table.
#include <signal.h>

#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "ProcessCheck.h"
#include "ProcessNames.h"
#include "platform/host.h"
#include "watcher_test_support.h"
#include "platform/proc_table.h"

namespace appwatch_test {
namespace {

using NamesTest = WatcherTest;

// A launcher under another name that execs the watched program: started
// before the watcher (its first listing: an old pid, read again in turn) or
// while it runs (a new pid, read again at each listing for a while). Either
// is seen under the program's name within its bound of passes: while the
// application is not running the table is listed every kListEvery passes.
TEST_F(NamesTest, AProcessThatExecsTheProgramIsFoundUnderItsName) {
    struct Case {
        const char* name;
        bool beforeTheWatcher;
        int passes;  // found within this many passes after the exec
    };
    constexpr int kList = static_cast<int>(appMonitor::AppMonitorLinux::kListEvery);
    constexpr int kTurn = static_cast<int>(appMonitor::ProcessNames::kRefreshListings) * kList;
    for (const Case& c : {Case{"nm-old", true, kTurn + kList + 2}, Case{"nm-young", false, kList + 2}}) {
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
        EXPECT_LE(watcher->checkPasses() - atExec, c.passes);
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

// A process whose names read wrong for a while (here it rewrites its
// argv[0], the only thing naming it) is read again at the next listings
// once it bore a watched name: it shows running again at the next listing
// (within kListEvery passes), not when its turn among every pid comes. With
// every application found, or with one never running.
TEST_F(NamesTest, AProcessNamedWrongForAWhileIsFoundAtTheNextPass) {
    for (const bool oneAbsent : {false, true}) {
        SCOPED_TRACE(oneAbsent ? "one never running" : "all running");
        const std::string prefix = oneAbsent ? "nr-absent-" : "nr-all-";
        std::vector<std::string> names;
        std::vector<Wdt_Application> apps;
        std::vector<pid_t> pids;
        // Three: each pid has its own turn among every pid.
        for (const char* which : {"a", "b", "c"}) {
            names.push_back(prefix + which);
            place(names.back());
            pids.push_back(start(names.back(), {"rename"}));
            apps.push_back(record(names.back()));
        }
        if (oneAbsent) apps.push_back(record(prefix + "never"));
        auto watcher = watch(apps);
        for (const std::string& name : names) ASSERT_TRUE(waitForState(*watcher, name, RUNNING));
        for (pid_t pid : pids) ASSERT_TRUE(waitForSignalWait(pid));
        for (pid_t pid : pids) ASSERT_EQ(::kill(pid, SIGUSR1), 0);
        for (const std::string& name : names) ASSERT_TRUE(waitForState(*watcher, name, NOT_RUNNING));
        for (pid_t pid : pids) ASSERT_EQ(::kill(pid, SIGUSR2), 0);
        // Counted from when every one bears its name again.
        for (size_t i = 0; i < pids.size(); ++i)
            ASSERT_TRUE(waitFor([&] {
                const auto read = platform::processNames(pids[i]);
                return read && appMonitor::processBaseName(read->argv0) == names[i];
            }));
        const int atRestore = watcher->checkPasses();
        for (const std::string& name : names)
            ASSERT_TRUE(waitForState(*watcher, name, RUNNING, std::chrono::seconds(30)));
        EXPECT_LE(watcher->checkPasses() - atRestore,
                  static_cast<int>(appMonitor::AppMonitorLinux::kListEvery) + 2);
        stop(watcher);
        for (pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            reap(pid);
        }
    }
}

// A program started at the pid of an older process that just ended (one
// whose names are otherwise read only in its turn among every pid) is found
// at the first listing after, as one started at a fresh pid is: at each
// place in that turn, one listing after another.
TEST_F(NamesTest, AProgramAtAReusedPidIsFoundAtTheNextListingAsAtAFreshOne) {
    constexpr unsigned long kRounds = appMonitor::ProcessNames::kRefreshListings;
    place("nu-program");
    place("nu-other");
    const auto bears = [](pid_t pid, const std::string& name) {
        return waitFor([&] {
            const auto read = platform::processNames(pid);
            return read && appMonitor::processBaseName(read->argv0) == name;
        });
    };
    // Old when the program takes their pids: there before the first listing.
    std::vector<pid_t> others;
    for (unsigned long i = 0; i < kRounds; ++i) others.push_back(start("nu-other"));
    for (pid_t pid : others) ASSERT_TRUE(bears(pid, "nu-other"));
    appMonitor::ProcessNames names;
    const std::vector<std::string> watched{"nu-program"};
    ASSERT_TRUE(names.scan(watched)[0].empty());
    for (const bool reused : {false, true}) {
        for (unsigned long round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(reused ? "reused pid, round " : "fresh pid, round ") + std::to_string(round));
            pid_t pid = -1;
            if (reused) {
                const pid_t old = others[round];
                ASSERT_EQ(::kill(old, SIGKILL), 0);
                reap(old);
                // Bounded: another start may take the pid first.
                for (int attempt = 0; attempt < 5 && pid != old; ++attempt) {
                    if (pid > 0) {
                        ::kill(pid, SIGKILL);
                        reap(pid);
                    }
                    ASSERT_TRUE(giveNextPid(old));
                    pid = start("nu-program");
                }
                ASSERT_EQ(pid, old) << "the kernel did not give the pid again";
            } else {
                pid = start("nu-program");
            }
            ASSERT_TRUE(bears(pid, "nu-program"));
            EXPECT_EQ(names.scan(watched)[0], std::vector<pid_t>{pid});
            ::kill(pid, SIGKILL);
            reap(pid);
        }
    }
}

// Of a not-responding application of 200 processes a listing samples some
// in turn, but a program started at the pid of one of them that just ended
// counts as new there too: it is sampled at the next listing, and the
// application seen running, as a program at a fresh pid would be.
TEST_F(NamesTest, AProgramAtTheReusedPidOfOneOfManyHungProcessesIsSampledAtTheNextListing) {
    constexpr int kWithin = static_cast<int>(appMonitor::AppMonitorLinux::kListEvery) + 2;
    place("nu-many");
    std::vector<pid_t> blocked;
    for (int i = 0; i < 200; ++i) blocked.push_back(start("nu-many", {"block"}));
    for (pid_t pid : blocked) ASSERT_TRUE(waitForProcess(pid, 'S', "futex_"));
    auto watcher = watch({record("nu-many", 300)});
    // Three places in the turn, the first past the first listings' turns
    // (hungTurnSize a listing, from the lowest pid): found in time by its turn alone
    // would be luck.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitForState(*watcher, "nu-many", NOT_RESPONDING));
        const pid_t old = blocked[static_cast<size_t>(150 - 50 * round)];
        ASSERT_EQ(::kill(old, SIGKILL), 0);
        reap(old);
        pid_t pid = -1;
        // Bounded: another start may take the pid first.
        for (int attempt = 0; attempt < 5 && pid != old; ++attempt) {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                reap(pid);
            }
            ASSERT_TRUE(giveNextPid(old));
            pid = start("nu-many");  // asleep: running
        }
        ASSERT_EQ(pid, old) << "the kernel did not give the pid again";
        const int at = watcher->checkPasses();
        ASSERT_TRUE(waitForState(*watcher, "nu-many", RUNNING));
        EXPECT_LE(watcher->checkPasses() - at, kWithin);
        ::kill(pid, SIGKILL);
        reap(pid);
    }
    stop(watcher);
}

// A process that bears a watched name by its argv[0] (started through a link
// of that name), known since the first listing, and execs another program
// is seen under its new name at the next listing: one of another executable
// (its exe link changed), and one of the same executable under another
// argv[0] (a multi-call binary: the link is as it was, so its names are read
// whole). So is one whose executable bears a second watched name: it leaves
// the first when it execs the same executable under another argv[0], while
// it still bears the second. kRefreshListings of them at once, at as many
// pids: seen by their turn alone, they would take up to kRefreshListings
// listings.
TEST_F(NamesTest, AWatchedProcessThatExecsIsSeenAtTheNextListing) {
    constexpr unsigned long kTurn = appMonitor::ProcessNames::kRefreshListings;
    struct Case {
        const char* name;
        bool sameExecutable;
        unsigned long listings;  // seen under its new name within this many
        bool executableWatched;  // its executable, a copy of another name, is watched too
    };
    for (const Case& c : {Case{"nx-copy", false, 1, false}, Case{"nx-alias", true, 1, false},
                          Case{"nx-both", true, 1, true}}) {
        SCOPED_TRACE(c.name);
        const std::string watchedName = std::string(c.name) + "-watched";
        const std::string executableName = std::string(c.name) + "-exe";
        std::vector<std::string> watched{watchedName};
        if (c.executableWatched) {
            std::filesystem::copy_file(APPWATCH_FIXTURE, treeDir_ + "/" + executableName);
            std::filesystem::create_symlink(treeDir_ + "/" + executableName, treeDir_ + "/" + watchedName);
            std::filesystem::create_symlink(treeDir_ + "/" + executableName, treeDir_ + "/" + c.name);
            watched.push_back(executableName);
        } else if (c.sameExecutable) {
            place(watchedName);
            place(c.name);
        } else {
            place(watchedName);
            std::filesystem::copy_file(APPWATCH_FIXTURE, treeDir_ + "/" + c.name);
        }
        std::vector<pid_t> pids;
        for (unsigned long i = 0; i < kTurn; ++i) pids.push_back(start(watchedName, {"exec", treeDir_ + "/" + c.name}));
        for (pid_t pid : pids) ASSERT_TRUE(waitForSignalWait(pid));
        appMonitor::ProcessNames names;
        ASSERT_EQ(names.scan(watched)[0].size(), pids.size());
        for (pid_t pid : pids) ASSERT_EQ(::kill(pid, SIGUSR1), 0);
        for (pid_t pid : pids)
            ASSERT_TRUE(waitFor([&] {
                const auto read = platform::processNames(pid);
                return read && appMonitor::processBaseName(read->argv0) == c.name;
            }));
        unsigned long listings = 1;
        std::vector<std::vector<pid_t>> found;
        while (!(found = names.scan(watched))[0].empty() && listings <= kTurn) ++listings;
        EXPECT_LE(listings, c.listings);
        if (c.executableWatched) {
            EXPECT_EQ(found[1].size(), pids.size());
        }
        for (pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            reap(pid);
        }
    }
}

// What the names of many processes of a watched name cost. While their
// executable bears it, their exe links alone are read at each listing and
// their names in their turn among every pid. Once they stopped bearing it,
// their names are read at every listing for a while (they may come back
// under it), then only in their turn.
TEST_F(NamesTest, NamesOfProcessesThatBearOrBoreAWatchedNameAreReadInTheirTurn) {
    constexpr int kProcesses = 20;
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "stopped bearing it" : "bearing it");
        const std::string name = renamed ? "nf-renamed" : "nf-bearing";
        // Bearing it: an executable of the name (a link of the name bears it
        // by argv[0] alone). Stopping: a link, so a rename takes the name.
        if (renamed)
            place(name);
        else
            std::filesystem::copy_file(APPWATCH_FIXTURE, treeDir_ + "/" + name);
        std::vector<pid_t> pids;
        for (int i = 0; i < kProcesses; ++i) pids.push_back(start(name, {"rename"}));
        for (pid_t pid : pids) ASSERT_TRUE(waitForSignalWait(pid));
        appMonitor::ProcessNames names;
        const std::vector<std::string> watched{name};
        ASSERT_TRUE(waitFor([&] { return names.scan(watched)[0].size() == kProcesses; }));
        if (renamed) {
            for (pid_t pid : pids) ASSERT_EQ(::kill(pid, SIGUSR1), 0);
            ASSERT_TRUE(waitFor([&] { return names.scan(watched)[0].empty(); }));
            // Read again while they may come back under the name...
            const unsigned long reads = names.reads();
            names.scan(watched);
            EXPECT_GE(names.reads() - reads, static_cast<unsigned long>(kProcesses));
            // ...and only in their turn once that is over.
            for (unsigned long i = 0; i < appMonitor::ProcessNames::kYoungPasses; ++i) names.scan(watched);
        }
        const size_t all = platform::processIds().size();
        const unsigned long reads = names.reads();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(names.scan(watched)[0].size(), renamed ? 0u : size_t{kProcesses});
        EXPECT_LE(names.reads() - reads, 5 * (all / appMonitor::ProcessNames::kRefreshListings + 1));
        for (pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            reap(pid);
        }
    }
}

}  // namespace
}  // namespace appwatch_test
