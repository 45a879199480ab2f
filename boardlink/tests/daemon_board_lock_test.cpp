// boardctld's watchdog clear beside boardlinkd serving clients that read
// board strings as fast as they can, on the real clock: the clear waits for
// the board lock between the reads of another process, and must never wait
// long enough for the watchdog to run out (a reboot on a board).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "control_daemon.h"
#include "emu/watchdog.h"

namespace {

using namespace boardlink::testing;
using Clock = std::chrono::steady_clock;

// The test client with these steps, working in the board tree; what it
// printed once it ended. Safe to call from several threads at once.
std::string runClient(const std::vector<std::string>& steps, const std::string& stderrFile) {
    std::vector<std::string> argv{BOARDLINK_TEST_CLIENT};
    argv.insert(argv.end(), steps.begin(), steps.end());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const char* tree = std::getenv(emu::kTreeEnv);
    int out[2];
    if (!tree || ::pipe2(out, O_CLOEXEC) != 0) return "";
    pid_t pid = ::fork();
    if (pid == 0) {
        int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (err < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(tree) != 0) ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return text;
}

class BoardLockBesideReaders : public DaemonTest {
protected:
    // KBE-16A: the embedded controller's watchdog "watchdog0".
    int model() const override { return 16; }

    void SetUp() override {
        DaemonTest::SetUp();
        // As on a board: the watchdog counts down on the real clock. Debug
        // lines are kept (every line written at once, some while the lock is
        // held), which keeps the lock as busy as a board's faster reads do.
        board().setVirtualSleep(false);
        installControlHandOff(board());
        ::mq_unlink(controlQueue().c_str());
    }
    void TearDown() override {
        ::mq_unlink(controlQueue().c_str());
        DaemonTest::TearDown();
    }

    int keepAlives() const {
        auto e = board().events();
        return static_cast<int>(std::count(e.begin(), e.end(), "watchdog0 keepalive"));
    }
};

TEST_F(BoardLockBesideReaders, FastReadersNeverHoldTheWatchdogsClearBack) {
    ControlDaemon boardctld(board());
    ASSERT_TRUE(controlQueueOpened()) << "boardctld never opened its queue";
    startDaemon();
    const std::string errors = board().stateDir() + "/client.stderr";
    // Cleared every second, run out after six.
    ASSERT_EQ(runClient({"create", "ready", "wdtstart:1:0:1:6", "dispose"}, errors),
              "create=1\nready=1 flag=1\nwdtstart=1\ndispose\n");
    ASSERT_TRUE(eventually([&] { return keepAlives() >= 2; })) << "boardctld never cleared the watchdog";

    // Four readers, each one client process after another, for the window.
    constexpr auto kWindow = std::chrono::seconds(12);
    const auto end = Clock::now() + kWindow;
    std::atomic<int> rounds{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (Clock::now() < end) {
                if (runClient({"create", "ready", "strloop:300", "dispose"}, errors) ==
                    "create=1\nready=1 flag=1\nstrloop failed=0 shifted=0\ndispose\n")
                    ++rounds;
                else
                    ++failed;
            }
        });

    // The real time between two clears, seen within a few milliseconds.
    int seen = keepAlives();
    int clears = 0;
    auto last = Clock::now();
    Clock::duration slowest{};
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int now = keepAlives();
        if (now == seen) continue;
        const auto at = Clock::now();
        slowest = std::max(slowest, at - last);
        last = at;
        seen = now;
        ++clears;
    }
    slowest = std::max(slowest, Clock::now() - last);
    for (auto& r : readers) r.join();

    const auto slowestMs = std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count();
    std::cout << "reads: " << rounds.load() * 300 << ", clears: " << clears << ", slowest: " << slowestMs << " ms\n";
    EXPECT_EQ(failed.load(), 0) << "a reader failed";
    EXPECT_GE(rounds.load(), 8) << "the readers hardly read";
    EXPECT_GE(clears, 9);
    EXPECT_EQ(emu::watchdogStatus(board(), "watchdog0").expiries, 0) << "the watchdog ran out";
    // A clear every second; one that lost a try to the readers would come
    // a whole second later at least.
    EXPECT_LT(slowestMs, 1900);
    EXPECT_TRUE(board().violations().empty());
}

}  // namespace
