/*
 * Lets tests run the watcher against real processes in a pid namespace of their own, on an
 * emulated board. SetUp makes the application directory in the board's tree, place links the
 * fixture program there under a watched name, and start spawns it and notes its pid in children_.
 * That list also tells the test's own processes from those the watcher started again, so a child
 * waited for must leave it. Tests then poll through waitFor, which runs Qt events as well, because
 * the watcher's restarts run in the test's thread. A watcher is to be ended with stop before
 * TearDown kills what is left.
 */
#include "watcher_test_support.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "ProcessCheck.h"
#include "WDTApplicationManager.h"
#include "platform/host.h"

extern char** environ;

namespace appwatch_test {
namespace {

// Inside boardemu-nsrun --pid the namespace's init is the helper itself.
bool inOwnPidNamespace() {
    // Arguments in cmdline are separated by NUL, so reading up to the first one gives argv[0]
    // alone. If the file can't be read the string stays empty and the answer is false.
    std::ifstream in("/proc/1/cmdline");
    std::string argv0;
    std::getline(in, argv0, '\0');
    return argv0.find("boardemu-nsrun") != std::string::npos;
}

}  // namespace

bool giveNextPid(pid_t pid) {
    // The kernel hands out the pid after the one written here: for 500 this writes 499. It holds
    // only if 500 is free and nothing else forks first. The flush makes the write happen now, so
    // that good() reports a refusal.
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    last << pid - 1 << std::flush;
    return last.good();
}

// The condition is tested before the deadline, so even a timeout of 0 tests it once. It may run
// many times and has to bear that.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

namespace {
// Qt calls the message handler in whichever thread logs, so the list needs the lock.
std::mutex g_logMutex;
std::vector<std::string> g_log;
QtMessageHandler g_previousHandler = nullptr;
void catchLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(text.toStdString());
}
}  // namespace

LogCapture::LogCapture() {
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.clear();
    }
    g_previousHandler = qInstallMessageHandler(catchLog);
}

LogCapture::~LogCapture() { qInstallMessageHandler(g_previousHandler); }

bool LogCapture::contains(const std::string& line) const {
    std::lock_guard<std::mutex> lock(g_logMutex);
    // Compares whole messages, not parts of them: the expected line has to be complete.
    return std::find(g_log.begin(), g_log.end(), line) != g_log.end();
}

namespace {
std::mutex g_checkHookMutex;
std::function<void()> g_checkHook;
}  // namespace

CheckHook::CheckHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_checkHookMutex);
    g_checkHook = std::move(hook);
}

CheckHook::~CheckHook() {
    std::lock_guard<std::mutex> lock(g_checkHookMutex);
    g_checkHook = nullptr;
}

Wdt_Application record(const std::string& name, int timeOut, int failureMax, bool monitoring) {
    Wdt_Application app;
    std::snprintf(app.Name, sizeof app.Name, "%s", name.c_str());
    std::snprintf(app.Path, sizeof app.Path, "%s", kAppDir.c_str());
    app.TimeOutValue = timeOut;
    app.FailureMax = failureMax;
    app.MonitoringEnabled = monitoring;
    return app;
}

void WatcherTest::SetUp() {
    // Watched names are looked up in the whole process table and signalled:
    // never outside a namespace of the test's own.
    ASSERT_TRUE(inOwnPidNamespace()) << "run under boardemu-nsrun --pid";
    BoardTest::SetUp();
    // The board's host is made now, while this is the only thread: making
    // it changes the environment, which a concurrent start reads.
    (void)platform::host().name();
    treeDir_ = board().root() + kAppDir;
    std::filesystem::create_directories(treeDir_);
}

void WatcherTest::TearDown() {
    for (pid_t pid : children_) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    children_.clear();
    // Relaunches are the namespace init's children: it reaps them.
    std::error_code ec;
    // With an error code given, a failure yields an empty path instead of throwing. The check for
    // empty below then keeps it from matching entries that have no executable path. Placed names
    // are links to this one file, so its resolved path finds them whatever their name.
    const std::string fixture = std::filesystem::canonical(APPWATCH_FIXTURE, ec).string();
    for (const auto& e : platform::processTable())
        if (!fixture.empty() && e.executable == fixture) ::kill(e.pid, SIGKILL);
    appMonitor::WDTApplicationManager::Inst()->setAppMonitor(nullptr);
    BoardTest::TearDown();
}

void WatcherTest::place(const std::string& name) {
    // Throws if the name exists already, so a test places each name once.
    std::filesystem::create_symlink(APPWATCH_FIXTURE, treeDir_ + "/" + name);
}

pid_t WatcherTest::start(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> argv{kAppDir + "/" + name};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // These pointers lead into the strings of argv, which must not change until the spawn is done.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    const std::string file = treeDir_ + "/" + name;
    EXPECT_EQ(::posix_spawn(&pid, file.c_str(), nullptr, nullptr, raw.data(), environ), 0) << name;
    // A failed spawn must not be noted: TearDown's kill would take -1 as every process it may
    // signal.
    if (pid > 0) children_.push_back(pid);
    return pid;
}

int WatcherTest::reap(pid_t pid) {
    int status = 0;
    // Once waited for, the pid can go to another process, which TearDown would then kill if it
    // were still listed.
    if (::waitpid(pid, &status, 0) == pid) children_.erase(std::remove(children_.begin(), children_.end(), pid), children_.end());
    return status;
}

bool WatcherTest::alive(pid_t pid) {
    int status = 0;
    // 0 means the child has not ended; a stopped one counts as alive. An ended one is reaped here
    // and its status lost, so endedBySigterm can't be asked about it afterwards.
    if (::waitpid(pid, &status, WNOHANG) == 0) return true;
    children_.erase(std::remove(children_.begin(), children_.end(), pid), children_.end());
    return false;
}

bool WatcherTest::endedBySigterm(pid_t pid) {
    int status = 0;
    bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) return false;
    children_.erase(std::remove(children_.begin(), children_.end(), pid), children_.end());
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}

bool WatcherTest::waitForProcess(pid_t pid, char state, const std::string& waitChannelPrefix) {
    return waitFor([&] {
        auto e = platform::processEntry(pid);
        // rfind from position 0 tests for a prefix: "futex_" accepts any channel that begins so,
        // and an empty prefix accepts every channel.
        return e && e->state == state && e->waitChannel.rfind(waitChannelPrefix, 0) == 0;
    });
}

bool WatcherTest::waitForSignalWait(pid_t pid) { return waitForProcess(pid, 'S', "do_sigtimedwait"); }

std::unique_ptr<appMonitor::AppMonitorLinux> WatcherTest::watch(std::vector<Wdt_Application> apps) {
    return std::make_unique<appMonitor::AppMonitorLinux>(apps.data(), static_cast<int>(apps.size()),
                                                         &appMonitor::WDTApplicationManager::LogginxgHandler,
                                                         &appMonitor::WDTApplicationManager::StateChange);
}

void WatcherTest::stop(std::unique_ptr<appMonitor::AppMonitorLinux>& watcher) {
    if (!watcher) return;
    watcher->stopMonitorAll(2);
    watcher.reset();
}

Wdt_Application WatcherTest::recordOf(appMonitor::AppMonitorLinux& watcher, const std::string& name) {
    for (const auto& app : watcher.getAppsList())
        if (name == app.Name) return app;
    // Under waitForState a missing name adds this failure at every poll until the time-out.
    ADD_FAILURE() << "no record " << name;
    return {};
}

bool WatcherTest::waitForState(appMonitor::AppMonitorLinux& watcher, const std::string& name, APPLICATION_STATE state,
                               std::chrono::milliseconds timeout) {
    return waitFor([&] { return recordOf(watcher, name).State == state; }, timeout);
}

void WatcherTest::advanceAndPass(appMonitor::AppMonitorLinux& watcher, int seconds) {
    // Read before the clock moves, so that a pass which follows at once still counts as new.
    const int before = watcher.restartPasses();
    // 61 seconds are 61,000,000,000 ns, beyond a 32-bit int, hence the widening before the
    // product.
    board().advanceClock(static_cast<long long>(seconds) * 1000000000LL);
    ASSERT_TRUE(waitFor([&] { return watcher.restartPasses() > before; }));
    // The pass's restarts run in this thread: let them.
    QCoreApplication::processEvents();
}

int WatcherTest::startsOf(const std::string& name) const {
    const std::string program = kAppDir + "/" + name;
    int n = 0;
    // Only a call of the bare program path counts; one with arguments does not.
    for (const auto& call : board().toolCalls())
        if (call.size() == 1 && call[0] == program) ++n;
    return n;
}

int WatcherTest::reboots() const {
    int n = 0;
    for (const auto& call : board().toolCalls())
        if (!call.empty() && call[0] == "reboot") ++n;
    return n;
}

std::vector<pid_t> WatcherTest::relaunched(const std::string& name) const {
    std::vector<pid_t> pids;
    // An ended child that was not yet waited for is still in children_, so it is not taken for a
    // relaunch.
    for (pid_t pid : appMonitor::findProcesses(name))
        if (std::find(children_.begin(), children_.end(), pid) == children_.end()) pids.push_back(pid);
    return pids;
}

}  // namespace appwatch_test

// Linked in front of the library's own (ApplicationCheck.cpp): the test's
// hook, where the library's does nothing.
namespace appMonitor {
void sampleWindowOpened() {
    std::function<void()> hook;
    {
        // Copied under the lock but called outside it, so a slow hook doesn't block CheckHook, and
        // a hook may itself set another. A call that has its copy can still run after the
        // CheckHook is gone, so whatever the hook captures must outlive the watcher.
        std::lock_guard<std::mutex> lock(appwatch_test::g_checkHookMutex);
        hook = appwatch_test::g_checkHook;
    }
    if (hook) hook();
}
}  // namespace appMonitor
