// The USB power and watchdog exports reach the device code through the
// back-end each board kind gets, under the board lock.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "boardio_fixture.h"
#include "emu/dmi.h"
#include "emu/usb_power.h"
#include "emu/watchdog.h"
#include "platform/host.h"
#include "usbpower/usb_port_map.h"
#include "watchdog/ec_wdt_record.h"

namespace {

using emu::UsbPowerWrite;

// The port map is reset both before and after each test, so neither a test in this suite nor one
// outside it inherits the ports another board reported.
class BoardExports : public boardio::testing::BoardioTest {
protected:
    void SetUp() override {
        BoardioTest::SetUp();
        boardio::usbports::resetForTest();
    }
    // Teardown runs inward to outward: the library is shut down while the emulated board still
    // exists, then the shared record and the port map go, and the board goes last.
    void TearDown() override {
        UninitTeskIoLib();
        boardio::ecwdt::removeRecord();
        boardio::usbports::resetForTest();
        BoardioTest::TearDown();
    }
    std::string log() { return board().readFile(boardio::testing::kLogFile).value_or(""); }
    bool logged(const std::string& line) { return logHas(line); }
    emu::WatchdogStatus watchdog() { return emu::watchdogStatus(board(), "watchdog0"); }
};

class EcBoardExports : public BoardExports {
protected:
    std::string profile() const override { return "ec-usb-watchdog"; }
    void SetUp() override {
        BoardExports::SetUp();
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests below can rely on
        // an initialised library.
        ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    }
};

TEST_F(EcBoardExports, WatchdogStartClearStop) {
    // Clearing a watchdog that was not started gives 0, which callers can tell from -1 for a bad
    // timeout and -2 for an unavailable device.
    EXPECT_EQ(WDogClearTimer(), 0);
    EXPECT_EQ(WDogStart(-1), -1);
    EXPECT_EQ(WDogStart(65536), -1);
    EXPECT_FALSE(watchdog().running);
    EXPECT_EQ(WDogStart(90), 1);
    EXPECT_TRUE(watchdog().running);
    EXPECT_EQ(watchdog().timeout, 90);
    bool running = false;
    EXPECT_EQ(WDogGetWdtServiceStatus(&running), 1);
    EXPECT_TRUE(running);
    unsigned int left = 0;
    EXPECT_EQ(HwmGetWatchdogTimerValue(&left), 1);
    // One second of slack is allowed, since the wall clock may pass a whole second between the
    // start and this query.
    EXPECT_TRUE(left >= 89 && left <= 90) << left;
    EXPECT_EQ(WDogClearTimer(), 1);
    // This sets the same device as WDogStart: the new 30 s replaces the running 90 s without a
    // stop in between.
    EXPECT_EQ(HwmSetWatchdogTimerValue(30), 1);
    EXPECT_EQ(watchdog().timeout, 30);
    EXPECT_EQ(WDogStop(), 1);
    EXPECT_FALSE(watchdog().running);
    EXPECT_EQ(WDogGetWdtServiceStatus(&running), 1);
    EXPECT_FALSE(running);
    // A stopped watchdog is not an error for this query: it succeeds and reports 0.
    EXPECT_EQ(HwmGetWatchdogTimerValue(&left), 1);
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(logged("[EcWDT.cpp] : WatchDogTimerSetTimerValue - UPDATE SHM time_t"));
}

TEST_F(EcBoardExports, AWatchdogHeldElsewhereIsReportedWithItsErrorNumber) {
    // The device accepts one opener at a time, so while this descriptor is open the library's own
    // open fails with EBUSY, the 16 in the log lines.
    int holder = platform::host().open("/dev/watchdog0", O_RDWR);
    ASSERT_GE(holder, 0);
    EXPECT_EQ(WDogStart(60), -2);
    EXPECT_TRUE(logged("[EcWDT.cpp] : WatchDogTimerSetTimerValue - GetWDTDevice errno 16")) << log();
    EXPECT_EQ(WDogClearTimer(), -2);
    EXPECT_TRUE(logged("[EcWDT.cpp] : WatchDogTimerKeepAlive - GetWDTDevice errno 16"));
    platform::host().close(holder);
    // With the holder gone, the -1 comes from the range check on 0 and no longer from the device.
    EXPECT_EQ(WDogStart(0), -1);
}

TEST_F(EcBoardExports, UsbSwitchingUsesLayoutOneAndThePortMap) {
    unsigned short supported = 0;
    EXPECT_EQ(HwmGetSupportedSwitchBitMap(&supported), 1);
    EXPECT_EQ(supported, 0x17);  // the profile names ports for switches 0, 1, 2 and 4
    // The first argument selects switches and the second gives their states: 0x05 has bits 0 and 2
    // set, so those two go on and the rest of 0x1F goes off, written in ascending order.
    EXPECT_EQ(HwmEnableUsbPowerGroup(0x1F, 0x05), 1);
    EXPECT_EQ(emu::usbPowerWrites(board()), (std::vector<UsbPowerWrite>{{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 0}}));
    unsigned short states = 0;
    // The mask may be wider than the layout; the bits of absent switches come back as 0.
    EXPECT_EQ(HwmGetUsbPowerStatusGroup(0xFFFF, &states), 1);
    EXPECT_EQ(states, 0x05);
    // Switches the board does not list are never switched, layout or not.
    board().remove(board().stateDir() + "/events.log");
    EXPECT_EQ(HwmEnableUsbPowerSingle(3, true), -2);
    EXPECT_EQ(HwmEnableUsbPowerSingle(5, true), -2);
    // The event log was removed just above, so an empty list shows that the two refused calls
    // wrote nothing.
    EXPECT_TRUE(emu::usbPowerWrites(board()).empty());
    EXPECT_EQ(HwmEnableUsbPowerSingle(4, true), 1);
    EXPECT_EQ(HwmEnableUsbPowerSingle(10, true), 0);
    bool on = false;
    // Switch 2 is still on from the group call, as the single calls since then named other
    // switches.
    EXPECT_EQ(HwmGetUsbPowerStatusSingle(2, &on), 1);
    EXPECT_TRUE(on);

    char ports[32] = {};
    EXPECT_EQ(HwmGetUsbPowerAvailableUsbPort(0, ports, sizeof ports), 1);
    EXPECT_STREQ(ports, "USB1,USB2");
    // The reverse lookup, from port name to switch. USB5 belongs to switch 4, the highest one in
    // the 0x17 map.
    int sw = -1;
    EXPECT_EQ(HwmGetUsbPowerCorrespondingSwitch("USB5", &sw), 1);
    EXPECT_EQ(sw, 4);
}

// Asked at the first use, not at the initialisation (which asks the
// firmware nothing), and kept.
TEST_F(EcBoardExports, TheFirstUseLearnsWhichPortsTheFirmwareEnables) {
    EXPECT_TRUE(boardio::gUsbPortStatus.empty());
    bool allDisabled = false;
    EXPECT_EQ(HwmGetIsAllUsbPortDisableBySwitch(&allDisabled, 1), 1);
    EXPECT_EQ(boardio::gUsbPortStatus.size(), 5u);
    EXPECT_TRUE(allDisabled) << "USB3 is disabled in the firmware setup";
    // Mask 0x3 adds switch 0, which feeds USB1 and USB2. One enabled port in the group is enough
    // to make the answer false.
    EXPECT_EQ(HwmGetIsAllUsbPortDisableByGroup(&allDisabled, 0x3), 1);
    EXPECT_FALSE(allDisabled);
    EXPECT_EQ(HwmGetIsAllUsbPortDisableBySwitch(nullptr, 1), -1);
}

TEST_F(BoardExports, ABoardWithoutTheWatchdogDriverSaysNoSuchDevice) {
    // The class directory exists but is empty, so the lookup runs, matches nothing and ends with
    // ENODEV, the 19 in the log.
    board().mkdirs("/sys/class/watchdog");
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD5, GPIO_TYPE_EC), 1);
    EXPECT_EQ(WDogStart(60), -2);
    EXPECT_TRUE(logged("[EcWDT.cpp] : WatchDogTimerSetTimerValue - GetWDTDevice errno 19"));
    bool running = true;
    EXPECT_EQ(WDogGetWdtServiceStatus(&running), -2);
    // A failed status query leaves the caller's variable as it was.
    EXPECT_TRUE(running);
    // The 7 is a marker: reading 0 afterwards proves that the call wrote the output even though
    // there is no device.
    unsigned int left = 7;
    EXPECT_EQ(HwmGetWatchdogTimerValue(&left), 1) << "no record: nothing remains";
    EXPECT_EQ(left, 0u);
}

// EC kinds 2 to 4 get the mixed back-end, whose switches follow the EC kind's layout.
TEST_F(BoardExports, MixedBoardsSwitchByTheirEcKind) {
    // Ten switches are numbered 0 to 9, which is why the group calls below use the mask 0x03FF.
    emu::addUsbPowerSwitches(board(), 10);
    emu::setDmiPortConnectors(board(), {{"USB9", "SwNr-10"}});
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD3, GPIO_TYPE_EC), 1);
    EXPECT_EQ(HwmEnableUsbPowerSingle(9, false), 1);
    EXPECT_EQ(HwmEnableUsbPowerGroup(0x03FF, 0x0300), 1);
    // The single call is logged first, then ten group writes. 0x0300 has bits 8 and 9 set, hence
    // on from switch 8 upwards.
    std::vector<UsbPowerWrite> expected{{9, 0}};
    for (int sw = 0; sw <= 9; ++sw) expected.push_back({sw, sw >= 8 ? 1 : 0});
    EXPECT_EQ(emu::usbPowerWrites(board()), expected);
    unsigned short states = 0;
    EXPECT_EQ(HwmGetUsbPowerStatusGroup(0x03FF, &states), 1);
    EXPECT_EQ(states, 0x0300);
}

// Unlike the EC fixture this one does not initialise the library, because each test picks its own
// layout number.
class SioBoardExports : public BoardExports {
protected:
    std::string profile() const override { return "sio-usb-watchdog"; }
};

TEST_F(SioBoardExports, LayoutFiveSwitchesSevenAndTheWatchdogReportsItsTimeLeft) {
    ASSERT_EQ(InitTeskIoLib_SIO(5, GPIO_TYPE_SIO), 1);
    unsigned short supported = 0;
    EXPECT_EQ(HwmGetSupportedSwitchBitMap(&supported), 1);
    EXPECT_EQ(supported, 0x7F);
    EXPECT_EQ(HwmEnableUsbPowerGroup(0x007F, 0x0041), 1);
    EXPECT_EQ(emu::usbPowerWrites(board()).size(), 7u);
    // Switches outside the mask stay as they are.
    board().remove(board().stateDir() + "/events.log");
    // Mask 0x0002 selects switch 1 alone, so one write is expected although the state word is 0
    // for the others too.
    EXPECT_EQ(HwmEnableUsbPowerGroup(0x0002, 0x0000), 1);
    EXPECT_EQ(emu::usbPowerWrites(board()), (std::vector<UsbPowerWrite>{{1, 0}}));
    char ports[16];
    EXPECT_EQ(HwmGetUsbPowerAvailableUsbPort(0, ports, sizeof ports), -2);
    bool disabled = false;
    EXPECT_EQ(HwmGetIsAllUsbPortDisableBySwitch(&disabled, 0), -2);

    EXPECT_EQ(WDogStart(50), 1);
    board().advanceClock(10LL * 1000000000LL);
    unsigned int left = 0;
    EXPECT_EQ(HwmGetWatchdogTimerValue(&left), 1);
    // 50 s less the 10 s advance leaves 40; the lower bound of 38 absorbs rounding to whole
    // seconds.
    EXPECT_TRUE(left >= 38 && left <= 40) << left;
    EXPECT_EQ(WDogStop(), 1);
    EXPECT_FALSE(watchdog().running);
}

TEST_F(SioBoardExports, OtherLayoutsHaveNoUsbPowerControl) {
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    unsigned short supported = 0;
    EXPECT_EQ(HwmGetSupportedSwitchBitMap(&supported), -2);
    // Without a layout the single call answers 0, not the -2 of the bit map query, and nothing
    // reaches the switches.
    EXPECT_EQ(HwmEnableUsbPowerSingle(0, false), 0);
    EXPECT_TRUE(emu::usbPowerWrites(board()).empty());
}

}  // namespace
