// The real boardctld keeping the emulated board's watchdog alive: the clear
// timer on the board's clock, the keep-alives the watchdog records, the stop,
// and libboardmgr's hand-off through sender.
#include <gtest/gtest.h>
#include <mqueue.h>
#include <sched.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "boardmgr/hw_io_manager.h"
#include "core/cmutex.h"
#include "core/firmware_operation.h"
#include "daemon_support.h"
#include "emu/fwsetup.h"
#include "emu/watchdog.h"

namespace boardctl::testing {
namespace {

using Calls = std::vector<std::vector<std::string>>;

class DaemonWatchdog : public DaemonTest {
protected:
    // The daemon's event descriptors (its stop wake-up and, on the emulated
    // board, each timer): a timer left open after WDT_STOP shows here even
    // though the daemon no longer acts on it.
    int eventDescriptors(pid_t pid) const {
        int n = 0;
        const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            std::error_code ec;
            auto target = std::filesystem::read_symlink(e.path(), ec);
            n += !ec && target.string().find("eventfd") != std::string::npos;
        }
        return n;
    }
    int keepAlives() const { return eventCount(keepAliveEvent()); }
    // How many of the daemon's threads run first-in first-out and how many
    // not (the policy, field 41 of each thread's stat).
    std::pair<int, int> realTimeAndOther(pid_t pid) const {
        std::pair<int, int> n{0, 0};
        for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
            std::ifstream in(t.path() / "stat");
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::istringstream fields(text.substr(text.rfind(')') + 2));
            std::string field;
            for (int i = 3; i <= 41 && fields >> field; ++i) {
            }
            (field == std::to_string(SCHED_FIFO) ? n.first : n.second)++;
        }
        return n;
    }
    // Moves the board's clock on by one clear period at a time and waits for
    // the keep-alive each period brings.
    void runPeriods(int periods, int clearSeconds) {
        for (int i = 0; i < periods; ++i) {
            const int before = keepAlives();
            advance(clearSeconds);
            ASSERT_TRUE(eventually([&] { return keepAlives() > before; })) << "no keep-alive in period " << i + 1;
        }
    }
};

TEST_F(DaemonWatchdog, WdtStartKeepsTheWatchdogAliveAndWdtStopEndsTheKeepAlivesWithoutAHardwareCall) {
    DaemonProcess& daemon = startDaemonAndWait();
    const int withoutTimer = eventDescriptors(daemon.pid());
    // The clearing thread at real-time priority (the board lock goes to it
    // first), the loop thread not.
    EXPECT_TRUE(eventually([&] { return realTimeAndOther(daemon.pid()) == std::make_pair(1, 1); }))
        << "real-time and other threads: " << realTimeAndOther(daemon.pid()).first << ", "
        << realTimeAndOther(daemon.pid()).second;
    writeConfig(watchdogSettings(1, 0, 10, 2));
    post("WDT_START");
    ASSERT_TRUE(waitForLine("WDT start"));
    EXPECT_EQ(count("WDT's set reset timer 10"), 1);
    // Delay 0: the first keep-alive comes at once, without the clock moving.
    ASSERT_TRUE(eventually([&] { return keepAlives() >= 1; }));
    EXPECT_EQ(emu::watchdogStatus(board(), kWatchdog).timeout, 10);

    // Twelve clear periods are more than twice the reset time.
    runPeriods(12, 2);
    EXPECT_EQ(wouldResets(), 0);
    EXPECT_TRUE(emu::watchdogStatus(board(), kWatchdog).running);
    // The line follows the keep-alive the last period waited for.
    EXPECT_TRUE(eventually([&] { return count("WDT ClearTimer done") >= 13; })) << count("WDT ClearTimer done");

    // WDT_STOP: the timer goes, the hardware is not touched.
    const auto events = board().events();
    const int triggers = count("WDT trigger");
    EXPECT_EQ(eventDescriptors(daemon.pid()), withoutTimer + 1) << "one clear timer while it runs";
    post("WDT_STOP");
    ASSERT_TRUE(waitForLine("WDT stop"));
    EXPECT_EQ(eventDescriptors(daemon.pid()), withoutTimer) << "the clear timer is closed";
    for (int i = 0; i < 2; ++i) {
        advance(2);
        // A timer left behind would fire within milliseconds of the move.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    sync();
    EXPECT_EQ(board().events(), events) << "no keep-alive and no other watchdog request after WDT_STOP";
    EXPECT_EQ(count("WDT trigger"), triggers);
    EXPECT_TRUE(emu::watchdogStatus(board(), kWatchdog).running) << "the hardware watchdog is left as it is";
    EXPECT_EQ(stopDaemon(), 0);
}

TEST_F(DaemonWatchdog, ManagerWatchdogStartWithAutomaticClearReachesTheDaemonThroughSender) {
    startDaemonAndWait();
    TeskCHwIoManager manager;
    board().clearToolCalls();
    ASSERT_EQ(manager.WDogStart(true, 0, 2, 10), 1);
    const std::vector<std::string> start = {"systemctl", "start", "teskhwioctrl", "--quiet"};
    Calls handOff;
    for (const auto& call : board().toolCalls())
        if (!call.empty() && (call[0] == "systemctl" || call[0] == kSenderPath)) handOff.push_back(call);
    EXPECT_EQ(handOff,
              (Calls{{"systemctl", "is-active", "teskhwioctrl", "--quiet"}, start, {kSenderPath, "WDT_START"}}));

    // The word reaches the daemon, which reads the settings the manager stored.
    ASSERT_TRUE(waitForLine("WDT start"));
    // Without the clearing thread's lines: delay 0, its first clear may log
    // before the loop's "WDT start".
    auto m = messages();
    m.erase(std::remove_if(m.begin(), m.end(),
                           [](const std::string& t) { return t == "WDT trigger" || t == "WDT ClearTimer done"; }),
            m.end());
    auto received = std::find(m.begin(), m.end(), "MessageQueue receive WDT_START");
    ASSERT_NE(received, m.end());
    EXPECT_EQ(std::vector<std::string>(received + 1, std::min(received + 6, m.end())),
              (std::vector<std::string>{"WDT's switch is on.", "WDT_Timer created delay 0, clear 2",
                                        "WDT_START created", "WDT's set reset timer 10", "WDT start"}));
    ASSERT_TRUE(eventually([&] { return count("WDT trigger") >= 1; })) << "delay 0: the timer fires at once";

    ASSERT_TRUE(eventually([&] { return keepAlives() >= 1; }));
    runPeriods(8, 2);
    EXPECT_EQ(wouldResets(), 0);
    EXPECT_EQ(stopDaemon(), 0);
}

// A firmware operation a thread of the test holds until release() or the
// end (what another process's curve write is to boardctld: every firmware
// operation asked meanwhile waits for it).
class HeldFirmwareOperation {
public:
    HeldFirmwareOperation()
        : thread_([this] {
              boardio::FirmwareOperation op("HeldByTheTest");
              held_ = op.held();
              while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }) {}
    ~HeldFirmwareOperation() { release(); }
    bool held() {
        return eventually([&] { return held_.load(); });
    }
    void release() {
        release_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> release_{false};
    std::atomic<bool> held_{false};
    std::thread thread_;
};

// boardctld started with the watchdog stored on while another's firmware
// operation runs on: it clears from the start. Its set-up and start asked
// the firmware first (each a firmware operation waiting for this one), and
// the clear timer came only after them: 26 s after the start with the tool
// at 2 s a call, 888 s beside two users writing curves.
TEST_F(DaemonWatchdog, TheClearRunsFromTheStartWhileAnotherFirmwareOperationRuns) {
    writeConfig(watchdogSettings(1, 0, 10, 2));
    HeldFirmwareOperation other;
    ASSERT_TRUE(other.held());
    startDaemon();
    ASSERT_TRUE(eventually([&] { return keepAlives() >= 1; })) << "no clear while the start's reads wait";
    runPeriods(8, 2);
    EXPECT_EQ(wouldResets(), 0);
    EXPECT_EQ(count("FAN UPDATE SETTING"), 0);
    other.release();
    sync();
    EXPECT_EQ(stopDaemon(), 0);
}

// boardctld started with the watchdog stored on while another process holds
// the board lock (a tool call, at most 30 s): its start up to the timer asks
// for no lock, so the first clear waits for that one call alone. The
// adapter's set-up asked for the USB switches under the lock, and the
// stored watchdog settings were read under it: the timer came only once the
// lock had been let go (or each wait gave up, after 20 s).
TEST_F(DaemonWatchdog, TheStartArmsTheClearWhileAnotherProcessHoldsTheBoardLock) {
    writeConfig(watchdogSettings(1, 0, 10, 2));
    std::atomic<bool> held{false}, release{false};
    std::thread toolCall([&] {
        boardio::CMutex lock("OtherProcessToolCall");
        if (lock.lock() != 0) return;
        held = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        lock.unlock();
    });
    ASSERT_TRUE(eventually([&] { return held.load(); }));
    startDaemon();
    const bool armed = waitForLine("WDT_START created");
    const int clearsWhileHeld = keepAlives();
    release = true;
    toolCall.join();
    EXPECT_TRUE(armed) << "the start waited for the board lock before its clear timer";
    EXPECT_EQ(clearsWhileHeld, 0);
    EXPECT_TRUE(eventually([&] { return keepAlives() >= 1; })) << "no clear after the lock was let go";
    runPeriods(4, 2);
    EXPECT_EQ(wouldResets(), 0);
    sync();
    EXPECT_EQ(stopDaemon(), 0);
}

// Users' fan changes each end with FANSETTING_UPDATE. While boardctld's fan
// read waits for another's operation, notices pile up; the read empties the
// queue between its operations, one more read answers all of them, and
// root's word posted among them is taken and run. Each notice was one read
// (a wait for others' operations each), and the queue of 10 stayed full:
// root's `sender BOOTUP_UPDATE` was refused.
TEST_F(DaemonWatchdog, FanNoticesThatPiledUpCostOneReadAndLeaveRoomForRootsWords) {
    startDaemonAndWait();
    HeldFirmwareOperation other;
    ASSERT_TRUE(other.held());
    post("FANSETTING_UPDATE");
    ASSERT_TRUE(waitForLine("MessageQueue receive FANSETTING_UPDATE"));
    for (int i = 0; i < 8; ++i) post("FANSETTING_UPDATE");
    post("BOOTUP_UPDATE");
    other.release();
    // Root's word and the test's own run before the one read for the notices.
    ASSERT_TRUE(waitForLine("FAN UPDATE SETTING", 2));
    sync();
    EXPECT_EQ(count("MessageQueue receive FANSETTING_UPDATE"), 9);
    EXPECT_EQ(count("FAN UPDATE SETTING"), 2) << "one read while they came, one for them all";
    EXPECT_EQ(count("POWER SCHEDULE FULL WEEK SETTING"), 1);
    EXPECT_EQ(stopDaemon(), 0);
}

// Users' watchdog starts through the bridge each end with WDT_START. While
// another process's tool calls hold the board lock a second at a time, each
// start waits up to one call, and the words taken off the queue meanwhile
// waited in turn: 40 starts were 40 runs, and root's word posted after them
// waited for all of them. A watchdog word waiting replaces the one before it.
TEST_F(DaemonWatchdog, WatchdogStartsThatPiledUpRunOnceAndRootsWordIsNotKeptBehindThem) {
    writeConfig(watchdogSettings(1, 0, 10, 2));
    startDaemonAndWait();
    std::atomic<bool> stop{false};
    std::thread toolCalls([&] {
        boardio::CMutex lock("OtherProcessToolCall", 60);
        while (!stop) {
            if (lock.lock() != 0) continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    auto postWaiting = [&](const std::string& word) {
        // As sender does for WDT_START: a full queue is tried again.
        for (int i = 0; i < 200; ++i) {
            mqd_t q = ::mq_open(queueName().c_str(), O_WRONLY | O_NONBLOCK);
            if (q == static_cast<mqd_t>(-1)) break;
            const int r = ::mq_send(q, word.c_str(), word.size() + 1, 0);
            ::mq_close(q);
            if (r == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(postWaiting("WDT_START"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(postWaiting("BOOTUP_UPDATE"));
    const bool bootRun = waitForLine("POWER SCHEDULE FULL WEEK SETTING");
    const int startsRun = count("WDT start");
    stop = true;
    toolCalls.join();
    EXPECT_TRUE(bootRun) << "root's word waited for the users' starts";
    EXPECT_LT(startsRun, 12) << "each start taken was run";
    sync();
    EXPECT_EQ(wouldResets(), 0);
    EXPECT_EQ(stopDaemon(), 0);
}

// Users' fan changes that keep coming (each ends with FANSETTING_UPDATE,
// some taken during every read) do not hold root's RESUME back: the read due
// when it was taken runs first, then the resume. The read went before the
// resume whenever one was due, so the resume waited for as long as the
// notices came.
TEST_F(DaemonWatchdog, AResumeRunsWhileFanNoticesKeepComing) {
    startDaemonAndWait();
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(100));
    std::atomic<bool> stop{false};
    std::thread notices([&] {
        while (!stop) {
            mqd_t q = ::mq_open(queueName().c_str(), O_WRONLY | O_NONBLOCK);
            if (q != static_cast<mqd_t>(-1)) {
                ::mq_send(q, "FANSETTING_UPDATE", sizeof "FANSETTING_UPDATE", 0);
                ::mq_close(q);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    const bool reading = waitForLine("FAN UPDATE SETTING", 2);
    if (reading) post("RESUME");
    const bool resumed = reading && waitForLine("restoreSettings");
    const int readsBefore = count("FAN UPDATE SETTING");
    stop = true;
    notices.join();
    ASSERT_TRUE(reading) << "no fan read ran";
    EXPECT_TRUE(resumed) << "the resume waited behind the reads";
    EXPECT_GE(readsBefore, 2);
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(0));
    sync();
    EXPECT_EQ(stopDaemon(), 0);
}

}  // namespace
}  // namespace boardctl::testing
