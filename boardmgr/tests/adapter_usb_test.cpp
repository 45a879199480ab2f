// The adapter's USB power operations on emulated boards: which switches and
// bytes it lets through, the refresh (off, wait, on) and the port maps.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "adapter/hw_io_adapter.h"
#include "boardio/log_hold.h"
#include "config/log.h"
#include "emu/dmi.h"
#include "emu/fwsetup.h"
#include "emu/usb_power.h"
#include "manager_test_support.h"
#include "util/board_log_level.h"

namespace {

using boardmgr_test::ManagerBoard;
using emu::UsbPowerWrite;

constexpr long long kMs = 1000000;

std::string switchFile(int nr) { return std::string(emu::kUsbPowerDir) + "/usb_power_switch" + std::to_string(nr); }

// Model 16: embedded-controller switches 0..4; ports USB1..USB4 on switches
// 0..3, so switch 4 may not be controlled.
class EcUsbPower : public ::testing::Test {
protected:
    void SetUp() override { b.board().setVirtualSleep(true); }

    void setSwitch(int nr, bool on) const { b.board().writeFile(switchFile(nr), on ? "1\n" : "0\n"); }
    bool switchOn(int nr) const { return b.board().readFile(switchFile(nr)).value_or("") == "1\n"; }
    // The writes of one switch and the board clock at each.
    std::vector<std::pair<int, long long>> writesOf(int nr) const {
        auto writes = emu::usbPowerWrites(b.board());
        auto times = emu::usbPowerWriteTimes(b.board());
        std::vector<std::pair<int, long long>> out;
        for (size_t i = 0; i < writes.size() && i < times.size(); ++i)
            if (writes[i].switchNr == nr) out.push_back({writes[i].value, times[i]});
        return out;
    }

    ManagerBoard b{16};
    CHwIoAdapter adapter;
};

TEST_F(EcUsbPower, OnlySupportedSwitchesAndSmallEnoughBytesPass) {
    ASSERT_EQ(adapter.usbSwitchBitmap(), 0b1111);
    bool on = true;
    EXPECT_EQ(adapter.SetUsbPowerBySingle(4, false), -2);
    EXPECT_EQ(adapter.GetUsbPowerStatusBySingle(4, &on), -2);
    EXPECT_EQ(adapter.SetUsbPowerBySingle(10, true), -2);
    EXPECT_EQ(adapter.RefreshUsbPowerBySingle(-1, 10), -2);
    char names[32];
    EXPECT_EQ(adapter.GetUsbPowerAvailableUsbPort(5, names, sizeof names), -2);
    EXPECT_EQ(adapter.SetUsbPowerByGroup(0b10000), -1);  // above the bitmap
    EXPECT_EQ(adapter.SetUsbPowerByGroup(1024), -1);
    EXPECT_EQ(adapter.RefreshUsbPowerByGroup(0b10000, 10), -1);
    // A refresh interval between 0 and 10 s; 23 days would hold the ports off that long.
    for (int interval : {-1, 10001, 23 * 24 * 3600 * 1000}) {
        EXPECT_EQ(adapter.RefreshUsbPowerBySingle(1, interval), -1) << interval;
        EXPECT_EQ(adapter.RefreshUsbPowerByGroup(0b0010, interval), -1) << interval;
    }
    EXPECT_EQ(b.board().clockOffsetNs(), 0);
    EXPECT_TRUE(emu::usbPowerWrites(b.board()).empty());
    // Every supported switch takes the state of its bit.
    EXPECT_EQ(adapter.SetUsbPowerByGroup(0b0101), 1);
    EXPECT_TRUE(switchOn(0));
    EXPECT_FALSE(switchOn(1));
    EXPECT_TRUE(switchOn(2));
    EXPECT_FALSE(switchOn(3));
    EXPECT_TRUE(switchOn(4));
}

TEST_F(EcUsbPower, SwitchingAndReading) {
    EXPECT_EQ(adapter.SetUsbPowerBySingle(3, false), 1);
    EXPECT_FALSE(switchOn(3));
    bool on = true;
    EXPECT_EQ(adapter.GetUsbPowerStatusBySingle(3, &on), 1);
    EXPECT_FALSE(on);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GetUsbPowerStatusBySingle(switch=3, disable)"));
    unsigned int states = 0;
    EXPECT_EQ(adapter.GetUsbPowerStatusByGroup(&states), 1);
    EXPECT_EQ(states, 0b0111u);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GetUsbPowerStatusByGroup(byte=7)"));
    EXPECT_EQ(adapter.GetUsbPowerStatusByGroup(nullptr), -1);
    EXPECT_EQ(adapter.GetUsbPowerStatusBySingle(3, nullptr), -1);
}

TEST_F(EcUsbPower, RefreshSwitchesOffWaitsThenOn) {
    setSwitch(2, false);
    EXPECT_EQ(adapter.RefreshUsbPowerBySingle(2, 10000), 1);
    auto w = writesOf(2);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].first, 0);
    EXPECT_EQ(w[1].first, 1);
    EXPECT_EQ(w[1].second - w[0].second, 10000 * kMs);
    EXPECT_TRUE(switchOn(2));
}

TEST_F(EcUsbPower, GroupRefreshEndsWithTheNamedSwitchesOn) {
    // States 0b0100: only switch 2 on.
    for (int nr = 0; nr < 5; ++nr) setSwitch(nr, nr == 2);
    EXPECT_EQ(adapter.RefreshUsbPowerByGroup(0b0010, 500), 1);
    auto w = writesOf(1);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front().first, 0);
    EXPECT_EQ(w.back().first, 1);
    EXPECT_EQ(w.back().second - w.front().second, 500 * kMs);
    EXPECT_FALSE(switchOn(0));
    EXPECT_TRUE(switchOn(1));
    EXPECT_TRUE(switchOn(2));
    EXPECT_FALSE(switchOn(3));
}

// Ports on switches 1 and 2 only: supported bitmap 0b0110. A byte naming a
// switch outside it passes the size check (5 is not above 6); the refresh
// still switches the supported ones it names off and on again, and only
// those: switch 1 is not written.
TEST(UsbPowerGappedBitmap, GroupRefreshWithABitOutsideTheBitmapEndsWithItsSwitchesOn) {
    ManagerBoard b(16);
    b.board().setVirtualSleep(true);
    emu::setDmiPortConnectors(b.board(), {{"USB2", "SwNr-2"}, {"USB3", "SwNr-3"}});
    CHwIoAdapter adapter;
    ASSERT_EQ(adapter.usbSwitchBitmap(), 0b0110);
    EXPECT_EQ(adapter.RefreshUsbPowerByGroup(0b0101, 500), 1);
    EXPECT_EQ(emu::usbPowerWrites(b.board()), (std::vector<UsbPowerWrite>{{2, 0}, {2, 1}}));
    unsigned int states = 0;
    EXPECT_EQ(adapter.GetUsbPowerStatusByGroup(&states), 1);
    EXPECT_EQ(states, 0b0110u);
}

// (libboardio reads the ports' firmware settings once, during set-up.)
TEST(UsbPowerModel16, RefreshOfASwitchWhosePortsAreAllDisabledDoesNothing) {
    ManagerBoard b(16);
    b.board().setVirtualSleep(true);
    emu::fwsetup::setOption(b.board(), "USB Configuration/USB3", 0);  // switch 2
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.RefreshUsbPowerBySingle(2, 500), 0);
    EXPECT_EQ(adapter.RefreshUsbPowerByGroup(0b0100, 500), 0);
    EXPECT_EQ(b.logCount("CHwIoAdapter", "All usb port are disabled"), 2);
    EXPECT_TRUE(emu::usbPowerWrites(b.board()).empty());
    EXPECT_EQ(b.board().clockOffsetNs(), 0);
    // A switch with an enabled port is refreshed.
    EXPECT_EQ(adapter.RefreshUsbPowerBySingle(1, 500), 1);
}

TEST_F(EcUsbPower, PortMaps) {
    char names[64] = {};
    EXPECT_EQ(adapter.GetUsbPowerAvailableUsbPort(1, names, sizeof names), 1);
    EXPECT_STREQ(names, "USB2");
    char exact[5] = {};  // "USB2" and its terminator
    EXPECT_EQ(adapter.GetUsbPowerAvailableUsbPort(1, exact, sizeof exact), 1);
    EXPECT_STREQ(exact, "USB2");
    char small[4];
    EXPECT_EQ(adapter.GetUsbPowerAvailableUsbPort(1, small, sizeof small), -4);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "Fail to GetUsbPowerAvailableUsbPort, need more data size."));
    char port[] = "USB3";
    int nr = -1;
    EXPECT_EQ(adapter.GetUsbPowerCorrespondingSwitch(port, &nr), 1);
    EXPECT_EQ(nr, 2);
    char unknown[] = "USB9";
    EXPECT_EQ(adapter.GetUsbPowerCorrespondingSwitch(unknown, &nr), 0);
}

// A caller whose lines are held back (boardlinkd's, for a client that calls
// in a loop) has libboardmgr's per-call error for a port that does not
// exist written once a second; the other calls' errors are counted with its
// held lines.
TEST_F(EcUsbPower, AHeldCallersRepeatedErrorIsWrittenOnceASecond) {
    boardio::logConfig().level = 1;
    UTIL::SetDebugLinesKeptForTesting(0);
    char unknown[] = "USB9";
    int nr = -1;
    constexpr int kCalls = 300;
    Tesk_LogHoldInfo(1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(adapter.GetUsbPowerCorrespondingSwitch(unknown, &nr), 0);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    const unsigned held = Tesk_LogHoldInfo(0);
    const int written = b.logCount("CHwIoAdapter", "Fail to GetUsbPowerCorrespondingSwitch.");
    EXPECT_GE(written, 1);
    EXPECT_LE(written, seconds.count() + 1);
    // Its info line and the errors not written.
    EXPECT_GE(held, static_cast<unsigned>(2 * kCalls - written));
    EXPECT_FALSE(b.logged("CHwIoAdapter", "GetUsbPowerCorrespondingSwitch"));
    // Written again once the caller no longer holds its lines.
    EXPECT_EQ(adapter.GetUsbPowerCorrespondingSwitch(unknown, &nr), 0);
    EXPECT_EQ(b.logCount("CHwIoAdapter", "Fail to GetUsbPowerCorrespondingSwitch."), written + 1);
}

TEST(UsbPowerModel36, RefreshDoesNotAskAboutDisabledPorts) {
    ManagerBoard b(36);
    b.board().setVirtualSleep(true);
    emu::fwsetup::setOption(b.board(), "USB Configuration/USB2", 0);  // switch 1
    CHwIoAdapter adapter;
    ASSERT_NE(adapter.usbSwitchBitmap() & 0b10, 0);
    EXPECT_EQ(adapter.RefreshUsbPowerBySingle(1, 200), 1);
    EXPECT_EQ(emu::usbPowerWrites(b.board()), (std::vector<UsbPowerWrite>{{1, 0}, {1, 1}}));
    EXPECT_FALSE(b.logged("CHwIoAdapter", "All usb port are disabled"));
}

}  // namespace
