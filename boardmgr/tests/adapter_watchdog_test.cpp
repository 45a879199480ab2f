// The watchdog through TeskCHwIoManager on model boards: the plain timer
// operations reach the hardware; a start and a stop store, start or stop
// and hand off in their fixed order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "emu/watchdog.h"
#include "manager_test_support.h"
#include "watchdog/ec_wdt_record.h"

namespace {

using boardmgr_test::CtrlQueueReader;
using boardmgr_test::kSenderPath;
using boardmgr_test::ManagerBoard;
using Calls = std::vector<std::vector<std::string>>;

// Tests compare these word lists with the recorded calls argument by argument, so both the order
// of the words and the trailing --quiet count.
const std::vector<std::string> kIsActive = {"systemctl", "is-active", "teskhwioctrl", "--quiet"};
const std::vector<std::string> kStart = {"systemctl", "start", "teskhwioctrl", "--quiet"};

// The int parameter is the model number, so each test runs once per model listed at the end. The
// board is declared before the manager, so even without TearDown the manager would be destroyed
// first.
class AdapterWatchdog : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        b_ = std::make_unique<ManagerBoard>(GetParam());
        b().board().setVirtualSleep(true);
        b().installCtrlUnit();
        b().placeBuiltSender();
        // The board, its unit and its sender are in place before the manager is built, because the
        // manager checks the model it runs on, as the next assertion shows.
        m_ = std::make_unique<TeskCHwIoManager>();
        ASSERT_TRUE(m_->isModelSupported());
        // Drops what the set-up recorded, so that handOffCalls() later shows the calls of the test
        // alone.
        b().board().clearToolCalls();
    }
    void TearDown() override {
        // The manager goes while its emulated board still stands; the board is released last.
        m_.reset();
        boardio::ecwdt::removeRecord();
        b_.reset();
    }
    ManagerBoard& b() { return *b_; }
    TeskCHwIoManager& m() { return *m_; }
    emu::WatchdogStatus hardware() const { return emu::watchdogStatus(b_->board(), "watchdog0"); }
    std::vector<int> stored() {
        // -9 is a value no test stores, so a field the read leaves unwritten shows up. The order
        // is on, delay, reset, clear, while WDogStart takes delay, clear, reset: WDogStart(true,
        // 10, 20, 60) reads back as {1, 10, 60, 20}.
        int on = -9, delay = -9, reset = -9, clear = -9;
        EXPECT_EQ(m().GetWdtConfigData(&on, &delay, &reset, &clear), 1);
        return {on, delay, reset, clear};
    }

private:
    std::unique_ptr<ManagerBoard> b_;
    std::unique_ptr<TeskCHwIoManager> m_;
};

TEST_P(AdapterWatchdog, CapabilityIsFixedAndNeedsNoHardware) {
    int delay = -1, clear = -1, reset = -1;
    EXPECT_EQ(m().GetWatchdogCapability(&delay, &clear, &reset), 1);
    EXPECT_EQ((std::vector<int>{delay, clear, reset}), (std::vector<int>{255, 0, 255}));
    EXPECT_FALSE(hardware().running);
}

TEST_P(AdapterWatchdog, TimerOperationsReachTheHardware) {
    bool running = true;
    EXPECT_EQ(m().WDogGetWdtServiceStatus(&running), 1);
    EXPECT_FALSE(running);

    // Without automatic clear the hardware runs with the reset time and
    // neither the store nor boardctld is involved.
    ASSERT_EQ(m().SetWdtConfigData(0, 1, 2, 3), 1);
    EXPECT_EQ(m().WDogStart(false, 10, 20, 60), 1);
    EXPECT_TRUE(hardware().running);
    EXPECT_EQ(hardware().timeout, 60);
    // The seeded 0, 1, 2, 3 differ from the 10, 20, 60 given to the start, so a start that stored
    // its arguments would be noticed.
    EXPECT_EQ(stored(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(b().handOffCalls().empty());
    EXPECT_EQ(m().WDogGetWdtServiceStatus(&running), 1);
    EXPECT_TRUE(running);

    unsigned int left = 0;
    EXPECT_EQ(m().GetWatchdogTimerValue(&left), 1);
    // A second may tick over between the start and this read, so 59 is accepted as well as 60.
    EXPECT_TRUE(left >= 59 && left <= 60) << left;
    EXPECT_EQ(m().WDogClearTimer(), 1);
    EXPECT_EQ(m().SetWatchdogTimerValue(30), 1);
    EXPECT_EQ(hardware().timeout, 30);
    EXPECT_TRUE(b().logged("CHwIoAdapter", "SetWatchdogTimerValue(timerLimiteSecs=30)"));

    EXPECT_EQ(m().DisableWatchdogTimer(), 1);
    EXPECT_FALSE(hardware().running);
    EXPECT_EQ(m().WDogGetWdtServiceStatus(&running), 1);
    EXPECT_FALSE(running);
}

TEST_P(AdapterWatchdog, AutomaticClearLeavesTheHardwareToBoardctld) {
    // The reader stands in for the daemon and provides the queue; without it the sender would have
    // nowhere to post.
    CtrlQueueReader boardctld;
    EXPECT_EQ(m().WDogStart(true, 10, 20, 60), 1);
    EXPECT_FALSE(hardware().running);
    EXPECT_EQ(stored(), (std::vector<int>{1, 10, 60, 20}));
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kStart, {kSenderPath, "WDT_START"}}));
    EXPECT_EQ(boardctld.words(), std::vector<std::string>{"WDT_START"});
}

TEST_P(AdapterWatchdog, StopAfterAStartWithoutClearStopsTheHardwareAndTellsBoardctld) {
    CtrlQueueReader boardctld;
    // Stored as on, so the 0 expected after the stop can only come from the stop: a start without
    // automatic clear leaves the store alone.
    ASSERT_EQ(m().SetWdtConfigData(1, 10, 60, 20), 1);
    ASSERT_EQ(m().WDogStart(false, 0, 0, 60), 1);
    ASSERT_TRUE(hardware().running);
    b().board().clearToolCalls();
    EXPECT_EQ(m().WDogStop(), 1);
    EXPECT_FALSE(hardware().running);
    EXPECT_EQ(stored(), (std::vector<int>{0, 10, 60, 20}));
    EXPECT_EQ(b().handOffCalls(), (Calls{kIsActive, kStart, {kSenderPath, "WDT_STOP"}}));
    EXPECT_EQ(boardctld.words(), std::vector<std::string>{"WDT_STOP"});
}

TEST_P(AdapterWatchdog, AFailedStoreEndsTheStopWithTheHardwareStillRunning) {
    ASSERT_EQ(m().WDogStart(false, 0, 0, 60), 1);
    // config.xml cannot be written: a folder stands in its place.
    const std::string config = b().treePath("/usr/lib/Brivanta/config.xml");
    // The file has to go first, since a folder cannot be created over an existing regular file.
    std::filesystem::remove(config);
    std::filesystem::create_directories(config);
    ASSERT_EQ(m().SetWdtConfigData(0, -1, -1, -1), 0);
    b().board().clearToolCalls();
    // Storing the switch-off is the first step of a stop, so its failure returns 0 before the
    // hardware or the service is touched.
    EXPECT_EQ(m().WDogStop(), 0);
    EXPECT_TRUE(hardware().running);
    EXPECT_TRUE(b().handOffCalls().empty());
    // Nor does a start with automatic clear hand anything off.
    EXPECT_EQ(m().WDogStart(true, 0, 10, 60), 0);
    EXPECT_TRUE(b().handOffCalls().empty());
}

TEST_P(AdapterWatchdog, AnUndeliveredWdtStopGivesZeroWithTheHardwareStopped) {
    ASSERT_EQ(m().WDogStart(false, 0, 0, 60), 1);
    b().placeSenderScript("exit 1");
    EXPECT_EQ(m().WDogStop(), 0);
    EXPECT_FALSE(hardware().running);
    // The hand-off is the last step. When it fails, the stored switch-off and the stopped hardware
    // are not rolled back, although the result is 0.
    EXPECT_EQ(stored()[0], 0);
    EXPECT_EQ(b().handOffCalls().back(), (std::vector<std::string>{kSenderPath, "WDT_STOP"}));
}

// A Super I/O board and an embedded-controller board.
INSTANTIATE_TEST_SUITE_P(Models, AdapterWatchdog, ::testing::Values(3, 16),
                         [](const auto& info) { return "model" + std::to_string(info.param); });

}  // namespace
