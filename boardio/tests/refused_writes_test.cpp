// A value the kernel refuses at write() is a failure of the operation that
// wrote it, not a success.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "boardio_fixture.h"
#include "core/sysfs_helpers.h"
#include "emu/attribute_faults.h"
#include "emu/usb_power.h"
#include "fan/ec/ec_fan_ctrl.h"
#include "fan/fan_control.h"
#include "usbpower/usb_port_map.h"

namespace {

const std::string kSwitch1 = std::string(emu::kUsbPowerDir) + "/usb_power_switch1";

class RefusedUsbWrites : public boardio::testing::BoardioTest {
protected:
    std::string profile() const override { return "ec-usb-watchdog"; }
    void SetUp() override {
        BoardioTest::SetUp();
        boardio::usbports::resetForTest();
        ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
        // Set up after initialisation, so that the library comes up normally and meets the refusal
        // only in the test's own calls.
        emu::refuseAttributeWrites(board(), kSwitch1, EIO);
    }
    void TearDown() override {
        boardio::usbports::resetForTest();
        BoardioTest::TearDown();
    }
};

TEST_F(RefusedUsbWrites, ASwitchTheDriverRefusesIsNotSwitched) {
    // The helper returns the errno itself, while the exported calls below report failure as 0 and
    // success as 1.
    EXPECT_EQ(boardio::sysfs_write_attr(emu::kUsbPowerDir, "usb_power_switch1", 0), EIO);
    EXPECT_EQ(HwmEnableUsbPowerSingle(1, false), 0);
    EXPECT_TRUE(logHas("EnableUsbPowerSingle - Failed to execute SetOemGpoHigh0007Byte, data = 0x1"));
    // Mask 0x03 picks switches 0 and 1, and value 0x00 turns both off. Switch 0 is written before
    // switch 1 refuses, and it is not set back.
    EXPECT_EQ(HwmEnableUsbPowerGroup(0x03, 0x00), 0);
    EXPECT_EQ(emu::usbPowerWrites(board()), (std::vector<emu::UsbPowerWrite>{{0, 0}})) << "the walk ends at switch 1";
    // Errno 0 lifts the refusal. The same call now succeeds, so the failures above came from the
    // write alone.
    emu::refuseAttributeWrites(board(), kSwitch1, 0);
    EXPECT_EQ(HwmEnableUsbPowerSingle(1, false), 1);
}

class RefusedFanWrites : public boardio::testing::BoardioTest {
protected:
    std::string profile() const override { return "fan-ec"; }
    void SetUp() override {
        BoardioTest::SetUp();
        boardio::FanCtrl::ResetFanStateForTesting();
    }
};

TEST_F(RefusedFanWrites, DisableFailsWhenTheFanCannotBeSetToFullSpeed) {
    const std::string dir = "/sys/class/hwmon/hwmon3";
    // Fans count from 0 and the files from 1, so fan 4 is pwm5. Error 22 in the log is EINVAL.
    emu::refuseAttributeWrites(board(), dir + "/pwm5", EINVAL);
    EXPECT_EQ(boardio::EcFanCtrl::SetEcFanModeByFan(4, FAN_MODE_DISABLE), 0);
    EXPECT_TRUE(logHas("pwm5 write 255 fail error 22"));
    emu::refuseAttributeWrites(board(), dir + "/pwm2_enable", EINVAL);
    EXPECT_EQ(boardio::EcFanCtrl::SetEcFanModeByFan(1, FAN_MODE_NORMAL), 0);
    // Fan 0 uses pwm1, which neither refusal touches.
    EXPECT_EQ(boardio::EcFanCtrl::SetEcFanModeByFan(0, FAN_MODE_DISABLE), 1) << "other fans are served";
}

}  // namespace
