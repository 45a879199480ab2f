// Test support for the real boardctld: an emulated board of a model with a
// watchdog, GPIO and fan control, the daemon running on it as a child
// process (the test binary runs inside the namespace helper, so the child
// shares its private queues), words posted on its queue, and its log.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mqueue.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "daemon_child.h"
#include "boardio/boardio.h"
#include "command_queue.h"
#include "config/config_store.h"
#include "config/log.h"
#include "emu/systemd.h"
#include "emu_profiles/model_profiles.h"
#include "platform/host.h"

namespace boardctl::testing {

// KBE-16A: embedded-controller watchdog ("watchdog0"), EC GPIO with DIO
// pins, EC fans with firmware fan control.
inline constexpr int kModel = 16;
inline constexpr const char* kWatchdog = "watchdog0";
inline constexpr const char* kLogFile = "/var/log/brivanta/log.txt";
inline constexpr const char* kConfigFile = "/usr/lib/Brivanta/config.xml";
inline constexpr const char* kSenderPath = "/usr/lib/Brivanta/sender";
inline constexpr const char* kTag = "boardctld";
inline constexpr long long kSecond = 1000000000LL;

// Real-time bound for anything the daemon is waited for; a failing test
// waits this long, a passing one only as long as the daemon takes.
inline constexpr auto kPatience = std::chrono::seconds(20);

// Polls until `done` holds or the patience runs out.
inline bool eventually(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct LogEntry {
    std::string level;  // "debug", "info", "error"
    std::string tag;
    std::string text;
};

// The daemon as a child process of the test.
class DaemonProcess {
public:
    // prepare: run in the child before the exec.
    explicit DaemonProcess(const std::string& stderrFile, const std::function<bool()>& prepare = {})
        : pid_(emu::testing::startDaemonChild(BOARDCTLD, stderrFile, prepare)) {}
    ~DaemonProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }
    void signal(int number) const { ::kill(pid_, number); }

    // The exit status once it ended (within the patience), else nullopt.
    std::optional<int> wait() {
        if (status_) return status_;
        eventually([&] {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return true;
        });
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A model board for the daemon: debug logging on, boardctld's unit and the
// suite's sender installed, libboardio's process state started over for the
// test's own manager calls.
class DaemonTest : public ::testing::Test {
protected:
    void SetUp() override {
        scoped_ = std::make_unique<emu::testing::ScopedBoard>(emu_models::profileName(kModel));
        ::UninitTeskIoLib();
        boardio::ResetLoggerForTesting();
        boardio::ResetConfigPathsForTesting();
        board().setVirtualSleep(true);
        writeConfig("");
        installUnitAndSender();
    }
    void TearDown() override {
        daemon_.reset();
        ::UninitTeskIoLib();
        boardio::ResetLoggerForTesting();
        boardio::ResetConfigPathsForTesting();
        ::mq_unlink(queueName().c_str());
        scoped_.reset();
    }

    const emu::Board& board() const { return scoped_->board(); }
    std::string treePath(const std::string& hostPath) const { return board().map(hostPath).value(); }

    // config.xml with debug logging and the given elements.
    void writeConfig(const std::string& elements) const {
        board().writeFile(kConfigFile, "<?xml version=\"1.0\"?>\n<Config>\n<MinLogLevel>DEBUG</MinLogLevel>\n" +
                                           elements + "</Config>\n");
    }
    static std::string watchdogSettings(int switchOn, int delay, int reset, int clear) {
        return "<WDT><Switch>" + std::to_string(switchOn) + "</Switch><DelayTime>" + std::to_string(delay) +
               "</DelayTime><ResetTime>" + std::to_string(reset) + "</ResetTime><ClearTime>" + std::to_string(clear) +
               "</ClearTime></WDT>\n";
    }

    void installUnitAndSender() const {
        std::ifstream in(BOARDMGR_UNIT_FILE);
        std::stringstream text;
        text << in.rdbuf();
        emu::systemd::installUnit(board(), "teskhwioctrl.service", text.str());
        std::filesystem::create_directories(std::filesystem::path(treePath(kSenderPath)).parent_path());
        std::filesystem::create_symlink(BOARDMGR_SENDER, treePath(kSenderPath));
    }

    // --- the daemon
    DaemonProcess& startDaemon(const std::function<bool()>& prepare = {}) {
        daemon_ = std::make_unique<DaemonProcess>(stderrPath(), prepare);
        return *daemon_;
    }
    // Started, through its start sequence and reading its queue.
    DaemonProcess& startDaemonAndWait() {
        startDaemon();
        sync();
        return *daemon_;
    }
    // Waits until the daemon has handled everything posted before: posts a
    // word of its own and waits for the line it gives.
    void sync() {
        ++syncs_;
        const std::string word = "SYNC-" + std::to_string(syncs_);
        ASSERT_TRUE(eventually([] {
            mqd_t q = ::mq_open(queueName().c_str(), O_WRONLY | O_NONBLOCK);
            if (q == static_cast<mqd_t>(-1)) return false;
            ::mq_close(q);
            return true;
        })) << "boardctld never opened its queue";
        post(word);
        ASSERT_TRUE(waitForLine("processMessage NOT_IMPLEMENTED " + word)) << "boardctld did not answer " << word;
    }
    // SIGTERM and its exit status.
    std::optional<int> stopDaemon() {
        daemon_->signal(SIGTERM);
        return daemon_->wait();
    }
    std::string stderrPath() const { return board().stateDir() + "/boardctld.stderr"; }
    std::string daemonStderr() const {
        std::ifstream in(stderrPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // --- its queue
    static std::string queueName() { return platform::ipcName(kQueueName); }
    // Posts one word as sender does (the word and its terminating zero).
    static void post(const std::string& word) {
        mqd_t q = ::mq_open(queueName().c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_NE(q, static_cast<mqd_t>(-1)) << "queue missing: " << std::strerror(errno);
        ASSERT_EQ(::mq_send(q, word.c_str(), word.size() + 1, 0), 0) << std::strerror(errno);
        ::mq_close(q);
    }

    // --- its log
    std::vector<LogEntry> log() const {
        std::vector<LogEntry> out;
        std::istringstream in(board().readFile(kLogFile).value_or(""));
        for (std::string line; std::getline(in, line);) {
            // "[time] [Brivanta] [level] [tag] : text"
            size_t l1 = line.find("] [", line.find("] [") + 3);
            if (l1 == std::string::npos) continue;
            size_t l2 = line.find("] [", l1 + 3);
            size_t sep = line.find("] : ", l2 == std::string::npos ? 0 : l2);
            if (l2 == std::string::npos || sep == std::string::npos) continue;
            out.push_back({line.substr(l1 + 3, l2 - l1 - 3), line.substr(l2 + 3, sep - l2 - 3), line.substr(sep + 4)});
        }
        return out;
    }
    // The daemon's own lines.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& e : log())
            if (e.tag == kTag) out.push_back(e.text);
        return out;
    }
    int count(const std::string& text) const {
        auto m = messages();
        return static_cast<int>(std::count(m.begin(), m.end(), text));
    }
    bool waitForLine(const std::string& text, int times = 1) const {
        return eventually([&] { return count(text) >= times; });
    }

    // --- the board's watchdog
    int eventCount(const std::string& event) const {
        auto e = board().events();
        return static_cast<int>(std::count(e.begin(), e.end(), event));
    }
    std::string keepAliveEvent() const { return std::string(kWatchdog) + " keepalive"; }
    std::string wouldResetPrefix() const { return std::string(kWatchdog) + " would-reset"; }
    int wouldResets() const {
        int n = 0;
        for (const auto& e : board().events()) n += e.rfind(wouldResetPrefix(), 0) == 0;
        return n;
    }
    void advance(long long seconds) const { board().advanceClock(seconds * kSecond); }

private:
    std::unique_ptr<emu::testing::ScopedBoard> scoped_;
    std::unique_ptr<DaemonProcess> daemon_;
    int syncs_ = 0;
};

}  // namespace boardctl::testing
