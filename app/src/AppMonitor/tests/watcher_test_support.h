// Test support for the application watcher: real fixture processes on an
// emulated board, inside boardemu-nsrun --pid (only the test's own
// processes are in reach).
#pragma once

#include <sys/types.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppMonitorLinux.h"
#include "board_fixture.h"
#include "wdt_application.h"

namespace appwatch_test {

// The folder the watched programs are placed in, as the board sees it.
inline const std::string kAppDir = "/usr/lib/Brivanta/watched";

// Has the kernel give `pid` to the next process this namespace starts (the
// test's own PID namespace: WatcherTest's set-up makes sure of it).
bool giveNextPid(pid_t pid);

// Runs the Qt event loop until pred holds or the time is up.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Catches the program's log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool contains(const std::string& line) const;
};

Wdt_Application record(const std::string& name, int timeOut = 60, int failureMax = 0, bool monitoring = true);

// Runs `hook` in every pass with applications, once its first reading of
// their processes is taken (sampleWindowOpened): a test holds a pass open
// there, or learns that a pass is under way. Set until the returned guard
// goes; the hook runs on the check loop.
class CheckHook {
public:
    explicit CheckHook(std::function<void()> hook);
    ~CheckHook();
    CheckHook(const CheckHook&) = delete;
    CheckHook& operator=(const CheckHook&) = delete;
};

class WatcherTest : public emu::testing::BoardTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture program placed in the tree under this name.
    void place(const std::string& name);
    // Starts the placed program as our child, argv[0] its board path.
    pid_t start(const std::string& name, const std::vector<std::string>& args = {});
    // Waits until the child pid has ended; its wait status.
    int reap(pid_t pid);
    // The child has not ended (a zombie has: it is reaped then).
    bool alive(pid_t pid);
    // True once the child ended by SIGTERM (reaped then).
    bool endedBySigterm(pid_t pid);
    // Waits until the kernel shows the process in this state / wait channel prefix.
    bool waitForProcess(pid_t pid, char state, const std::string& waitChannelPrefix = {});
    // Waits until a fixture mode that waits for signals (exec, rename) is in
    // its wait: one sent before would end it.
    bool waitForSignalWait(pid_t pid);

    std::unique_ptr<appMonitor::AppMonitorLinux> watch(std::vector<Wdt_Application> apps);
    static void stop(std::unique_ptr<appMonitor::AppMonitorLinux>& watcher);
    static Wdt_Application recordOf(appMonitor::AppMonitorLinux& watcher, const std::string& name);
    bool waitForState(appMonitor::AppMonitorLinux& watcher, const std::string& name, APPLICATION_STATE state,
                      std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Moves the board's clock and waits for the restart pass that follows.
    void advanceAndPass(appMonitor::AppMonitorLinux& watcher, int seconds);

    // Detached starts of the placed program of this name, and reboot requests.
    int startsOf(const std::string& name) const;
    int reboots() const;
    // Live processes of this name that are not our children (relaunches).
    std::vector<pid_t> relaunched(const std::string& name) const;

    std::string treeDir_;
    std::vector<pid_t> children_;
};

}  // namespace appwatch_test
