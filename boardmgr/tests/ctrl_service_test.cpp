// The hand-off to boardctld: systemctl for its unit, the sender tool and its
// queue, and the watchdog operations that use them.
#include "ctrl_service/ctrl_service.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "manager_test_support.h"
#include "platform/host.h"
#include "sender/post_command.h"

namespace {

using boardmgr_test::CtrlQueueReader;
using boardmgr_test::kSenderPath;
using boardmgr_test::ManagerBoard;
using Calls = std::vector<std::vector<std::string>>;

const std::vector<std::string> kIsActive = {"systemctl", "is-active", "teskhwioctrl", "--quiet"};
const std::vector<std::string> kStart = {"systemctl", "start", "teskhwioctrl", "--quiet"};

// Builds the expected record of one sender run: the tool's path and the word as its single
// argument.
std::vector<std::string> senderCall(const std::string& word) { return {kSenderPath, word}; }

// Each test gets a fresh model 16 board with the unit installed but not running and the built
// sender in place. Sleeps only move the board's clock, so tests of long waits finish quickly.
class CtrlServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        b_ = std::make_unique<ManagerBoard>(16);
        b().board().setVirtualSleep(true);
        b().installCtrlUnit();
        b().placeBuiltSender();
    }
    void TearDown() override { b_.reset(); }
    ManagerBoard& b() { return *b_; }

private:
    std::unique_ptr<ManagerBoard> b_;
};

TEST_F(CtrlServiceTest, ARunningServiceIsOnlyAsked) {
    b().setCtrlServiceActive(true);
    EXPECT_TRUE(IsIoCtrlServiceExist());
    StartIoCtrlService();
    // One query comes from IsIoCtrlServiceExist and one from StartIoCtrlService, which asks for
    // itself and issues no start when the unit is active.
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kIsActive}));
    EXPECT_TRUE(b().logged("CtrlService", "StartIoCtrlService(), done."));
}

TEST_F(CtrlServiceTest, AStoppedServiceIsStarted) {
    EXPECT_FALSE(IsIoCtrlServiceExist());
    StartIoCtrlService();
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kIsActive, kStart}));
    EXPECT_TRUE(b().ctrlServiceActive());
    EXPECT_TRUE(IsIoCtrlServiceExist());
}

TEST_F(CtrlServiceTest, AFailedStartIsNotReported) {
    // Makes only the start verb fail; the is-active query still works. StartIoCtrlService logs the
    // same "done" line as after a success, so a caller has to query the unit to learn whether it
    // runs.
    emu::systemd::setVerbFails(b().board(), "teskhwioctrl", "start", true);
    StartIoCtrlService();
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kStart}));
    EXPECT_FALSE(b().ctrlServiceActive());
    EXPECT_TRUE(b().logged("CtrlService", "StartIoCtrlService(), done."));
}

TEST_F(CtrlServiceTest, EachNotificationPostsItsWord) {
    CtrlQueueReader boardctld;
    // The queue has to exist before the first notification, because three of the four words are
    // not waited for.
    ASSERT_TRUE(boardctld.open());
    struct Case {
        bool (*notify)();
        const char* word;
    };
    const Case cases[] = {
        {NotifyIoCtrlServiceWdtStart, "WDT_START"},
        {NotifyIoCtrlServiceWdtStop, "WDT_STOP"},
        {NotifyIoCtrlServiceFanControlUpdateSetting, "FANSETTING_UPDATE"},
        {NotifyIoCtrlServiceGpioRestore, "GPIO_RESTORE_SETTINGS"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.notify()) << c.word;
        // drain() gives the raw messages, and each carries the word's terminating NUL. It is
        // appended by hand here because a string built from a C string stops before it.
        EXPECT_EQ(boardctld.drain(), std::vector<std::string>{std::string(c.word) + '\0'});
        EXPECT_EQ(b().handOffCalls().back(), senderCall(c.word));
    }
}

TEST_F(CtrlServiceTest, ASenderThatFailsOrIsKilledGivesFalse) {
    // Covers two non-zero exits and a death by signal: $$ is the script's own process id, so it
    // kills itself and leaves no exit code to read.
    for (const char* body : {"exit 1", "kill -9 $$", "exit 7"}) {
        b().placeSenderScript(body);
        EXPECT_FALSE(NotifyIoCtrlServiceWdtStart()) << body;
    }
    b().placeSenderScript("exit 0");
    EXPECT_TRUE(NotifyIoCtrlServiceWdtStart());
}

// Nothing has opened the queue. The board sleeps virtually, so a wait shows
// as the board's clock moving on.
TEST_F(CtrlServiceTest, WithoutBoardctldOnlyTheWatchdogStartWaitsForItsQueue) {
    // Waits are measured as a difference from this offset, so time the set-up may have spent does
    // not count.
    const long long start = b().board().clockOffsetNs();
    EXPECT_FALSE(NotifyIoCtrlServiceFanControlUpdateSetting());
    EXPECT_FALSE(NotifyIoCtrlServiceGpioRestore());
    EXPECT_EQ(b().board().clockOffsetNs(), start) << "a fan change must not wait for a daemon that is not there";

    // The start follows a start of the unit: the daemon may still be
    // setting up the board. It waits about ten seconds, then gives up.
    EXPECT_FALSE(NotifyIoCtrlServiceWdtStart());
    const long long waited = b().board().clockOffsetNs() - start;
    // The clock counts nanoseconds. The LL suffixes keep the products in 64 bits, as 15 times
    // 1000000000 does not fit a 32-bit int.
    EXPECT_GE(waited, 9LL * 1000000000LL);
    EXPECT_LE(waited, 15LL * 1000000000LL);
}

// --- the watchdog operations that hand work to boardctld

class WatchdogHandOffTest : public CtrlServiceTest {
protected:
    // Reads the settings through the library's global function and not through the manager under
    // test. The values come back as on, delay, reset, clear, so reset stands before clear.
    std::vector<int> storedWatchdog() {
        int on = -9, delay = -9, reset = -9, clear = -9;
        EXPECT_EQ(::HwmGetWdtConfigData(&on, &delay, &reset, &clear), 1);
        return {on, delay, reset, clear};
    }
};

TEST_F(WatchdogHandOffTest, AutomaticClearStoresStartsTheServiceAndSendsWdtStart) {
    CtrlQueueReader boardctld;
    TeskCHwIoManager manager;
    // Cleared after the manager is built, so calls made during its construction do not mix with
    // those of the start.
    b().board().clearToolCalls();
    EXPECT_EQ(manager.WDogStart(true, 10, 20, 60), 1);
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kStart, senderCall("WDT_START")}));
    EXPECT_EQ(boardctld.words(), std::vector<std::string>{"WDT_START"});
    EXPECT_EQ(storedWatchdog(), (std::vector<int>{1, 10, 60, 20}));
    EXPECT_TRUE(b().ctrlServiceActive());
}

TEST_F(WatchdogHandOffTest, AutomaticClearWithTheServiceRunningOnlySends) {
    CtrlQueueReader boardctld;
    b().setCtrlServiceActive(true);
    TeskCHwIoManager manager;
    b().board().clearToolCalls();
    EXPECT_EQ(manager.WDogStart(true, 0, 10, 15), 1);
    // Compared with a stopped service, only the systemctl start is missing: the query is still
    // made and the word is still sent.
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, senderCall("WDT_START")}));
    EXPECT_EQ(boardctld.words(), std::vector<std::string>{"WDT_START"});
}

TEST_F(WatchdogHandOffTest, AnUndeliveredWdtStartGivesZeroWithTheSettingsStored) {
    TeskCHwIoManager manager;
    for (const char* body : {"exit 1", "kill -9 $$"}) {
        b().placeSenderScript(body);
        b().board().clearToolCalls();
        EXPECT_EQ(manager.WDogStart(true, 5, 20, 60), 0) << body;
        EXPECT_EQ(b().handOffCalls().back(), senderCall("WDT_START")) << body;
        // The settings are stored before the hand-off and stay when it fails, so a result of 0
        // does not mean that nothing changed.
        EXPECT_EQ(storedWatchdog(), (std::vector<int>{1, 5, 60, 20}));
    }
}

TEST_F(WatchdogHandOffTest, WithoutAutomaticClearBoardctldIsNotInvolved) {
    TeskCHwIoManager manager;
    ASSERT_EQ(::HwmSetWdtConfigData(0, 1, 2, 3), 1);
    b().board().clearToolCalls();
    manager.WDogStart(false, 10, 20, 60);
    EXPECT_TRUE(b().handOffCalls().empty());
    EXPECT_EQ(storedWatchdog(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(b().logged("CHwIoAdapter", "WatchdogStart(autoStart=false, delayTime=10, clearTime=20, resetTime=60)"));
}

TEST_F(WatchdogHandOffTest, StopStoresTheSwitchOffThenStopsTheHardwareThenSendsWdtStop) {
    CtrlQueueReader boardctld;
    TeskCHwIoManager manager;
    ASSERT_EQ(::HwmSetWdtConfigData(1, 10, 60, 20), 1);
    // Starts the hardware directly through the library, leaving the stored switch at 1 for the
    // stop to turn to 0.
    ASSERT_EQ(::WDogStart(60), 1);
    b().board().clearToolCalls();
    EXPECT_EQ(manager.WDogStop(), 1);
    EXPECT_EQ(storedWatchdog(), (std::vector<int>{0, 10, 60, 20}));  // the times stay
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kStart, senderCall("WDT_STOP")}));
    EXPECT_EQ(boardctld.words(), std::vector<std::string>{"WDT_STOP"});
    bool running = true;
    ASSERT_EQ(::WDogGetWdtServiceStatus(&running), 1);
    EXPECT_FALSE(running);
}

// With no boardctld nothing clears the watchdog: once the hardware is
// stopped, the stop has done all there is to do.
TEST_F(WatchdogHandOffTest, StopWithoutBoardctldSucceedsOnceTheHardwareIsStopped) {
    TeskCHwIoManager manager;
    ASSERT_EQ(::HwmSetWdtConfigData(1, 10, 60, 20), 1);
    ASSERT_EQ(::WDogStart(60), 1);
    b().board().clearToolCalls();
    const long long start = b().board().clockOffsetNs();
    // The sender has its own exit code for a missing queue, and the stop counts that as done. The
    // same missing queue makes a fan or GPIO notification return false.
    EXPECT_EQ(manager.WDogStop(), 1);
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kStart, senderCall("WDT_STOP")}));
    // WDT_STOP is not among the words that wait for the queue, so the board's clock must not move
    // at all.
    EXPECT_EQ(b().board().clockOffsetNs(), start) << "nothing waited for";
    bool running = true;
    ASSERT_EQ(::WDogGetWdtServiceStatus(&running), 1);
    EXPECT_FALSE(running);
    EXPECT_EQ(storedWatchdog(), (std::vector<int>{0, 10, 60, 20}));

    // A sender that fails for any other reason still fails the stop.
    b().placeSenderScript("exit 1");
    EXPECT_EQ(manager.WDogStop(), 0);
}

TEST_F(WatchdogHandOffTest, AFailedHardwareStopEndsTheStopBeforeTheHandOff) {
    TeskCHwIoManager manager;
    ASSERT_EQ(::HwmSetWdtConfigData(1, 10, 60, 20), 1);
    // Without libboardio's controller the hardware cannot be stopped; the
    // stored settings need none.
    ::UninitTeskIoLib();
    // The library is shut down only after the manager exists, so it is the stop, not the set-up,
    // that finds no controller.
    b().board().clearToolCalls();
    EXPECT_EQ(manager.WDogStop(), 0);
    EXPECT_TRUE(b().handOffCalls().empty());
    // The switch is already 0 although the stop failed, because storing comes before the hardware
    // step.
    EXPECT_EQ(storedWatchdog(), (std::vector<int>{0, 10, 60, 20}));
}

// --- the sender tool

TEST_F(CtrlServiceTest, SenderPostsItsOneArgumentAndSaysSo) {
    CtrlQueueReader boardctld;
    auto run = [](std::vector<std::string> argv) { return platform::run(argv); };
    EXPECT_EQ(run({kSenderPath, "RESUME"}).exitCode, 0);
    // A word boardctld does not take is refused by sender itself: nothing posted.
    EXPECT_EQ(run({kSenderPath, "two words"}).exitCode, 2);
    EXPECT_EQ(boardctld.words(), (std::vector<std::string>{"RESUME"}));
    auto usage = run({kSenderPath});
    // An exit code means something only for a process that ended by itself, so this is checked
    // before the code.
    EXPECT_TRUE(usage.exited);
    EXPECT_NE(usage.exitCode, 0);
    EXPECT_NE(run({kSenderPath, "A", "B"}).exitCode, 0);
    // Reading takes messages off the queue, so RESUME from above is gone and only a word posted by
    // the two refused calls could appear here.
    EXPECT_TRUE(boardctld.words().empty());
}

TEST_F(CtrlServiceTest, PostingFailsOnAWordTooLongAndOnAFullQueue) {
    CtrlQueueReader boardctld(8192);  // boardctld's own queue size
    const std::string name = platform::ipcName(ctrlqueue::kQueueName);
    // The terminating NUL counts towards the message size: 8192 characters need 8193 bytes and are
    // refused, while 8191 characters fill the 8192 bytes exactly.
    EXPECT_EQ(ctrlqueue::postCommand(name, std::string(8192, 'x'), false), EMSGSIZE);
    EXPECT_EQ(ctrlqueue::postCommand(name, std::string(8191, 'x'), false), 0);
    // The queue holds ten messages by default; nobody reads it meanwhile.
    int posted = 1;
    while (ctrlqueue::postCommand(name, "WDT_START", false) == 0 && posted < 100) ++posted;
    // The count began at 1 for the long message already queued, so nine more posts succeed and the
    // next one fails. The limit of 100 only keeps the loop finite if the queue never fills.
    EXPECT_EQ(posted, 10);
    EXPECT_EQ(ctrlqueue::postCommand(name, "WDT_START", false), EAGAIN);
    EXPECT_EQ(boardctld.drain().size(), 10u);
    // Draining made room, so the same non-waiting post succeeds again.
    EXPECT_EQ(ctrlqueue::postCommand(name, "WDT_STOP", false), 0);
}

TEST_F(CtrlServiceTest, PostingWithoutAQueueGivesNoSuchQueue) {
    // Waiting changes only how long the call takes, not its result: when no queue appears, both
    // ways end in ENOENT.
    for (bool wait : {false, true})
        EXPECT_EQ(ctrlqueue::postCommand(platform::ipcName(ctrlqueue::kQueueName), "WDT_START", wait), ENOENT);
    auto r = platform::run({kSenderPath, "FANSETTING_UPDATE"});
    EXPECT_TRUE(r.exited);
    // This separate code lets a caller of the tool tell a missing queue from other failures; the
    // watchdog stop depends on that difference.
    EXPECT_EQ(r.exitCode, ctrlqueue::kSenderNoQueue);
    // Only the watchdog start waits, as it may directly follow a start of the unit. A word added
    // to the waiting ones would hold up its caller for about ten seconds whenever the daemon is
    // absent.
    EXPECT_TRUE(ctrlqueue::waitsForQueue("WDT_START"));
    for (const char* word : {"WDT_STOP", "FANSETTING_UPDATE", "GPIO_RESTORE_SETTINGS", "RESUME"})
        EXPECT_FALSE(ctrlqueue::waitsForQueue(word)) << word;
}

}  // namespace
