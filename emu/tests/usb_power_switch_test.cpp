/*
 * Writes to the emulated USB power switch files and checks the value read back, the refusals and
 * the log of accepted writes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "emu/usb_power.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, UsbPowerSwitchWritesAreLoggedAndRead) {
    emu::addUsbPowerSwitches(board(), 3);
    const std::string sw1 = std::string(emu::kUsbPowerDir) + "/usb_power_switch1";
    EXPECT_EQ(platform::readFile(sw1), "1\n");
    EXPECT_EQ(platform::writeFile(sw1, "0"), 0);
    EXPECT_EQ(platform::readFile(sw1), "0\n");
    EXPECT_EQ(platform::writeFile(std::string(emu::kUsbPowerDir) + "/usb_power_switch2", "1\n"), 0);
    EXPECT_EQ(platform::writeFile(sw1, "2"), EINVAL);
    // A count of three ends at switch2, as numbering starts at 0.
    EXPECT_EQ(platform::writeFile(std::string(emu::kUsbPowerDir) + "/usb_power_switch3", "1"), ENOENT);

    int ro = platform::host().open(sw1, O_RDONLY);
    ASSERT_GE(ro, 0);
    EXPECT_EQ(platform::write(ro, "1", 1), -1);
    platform::close(ro);

    // Pairs of switch number and value, in write order; the refused writes are absent.
    EXPECT_EQ(emu::usbPowerWrites(board()), (std::vector<emu::UsbPowerWrite>{{1, 0}, {2, 1}}));
}

}  // namespace
