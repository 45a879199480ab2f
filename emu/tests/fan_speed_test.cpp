#include <fcntl.h>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "emu/fan_attributes.h"
#include "emu/sensor_boards.h"
#include "platform/files.h"

namespace {

using emu::testing::ScopedBoard;

int rpm(const std::string& path) { return std::stoi(platform::readFile(path).value_or("-1")); }

TEST(EmulatedFan, EcFanFollowsItsCurveOrItsFixedPwm) {
    ScopedBoard b("fan-ec");
    const std::string hw = "/sys/class/hwmon/hwmon3";
    // Default curve at 40 degrees: point 3 (on 40) with 36 %.
    b->writeFile(hw + "/temp1_input", "40000\n");
    EXPECT_EQ(rpm(hw + "/fan1_input"), 1800);
    b->writeFile(hw + "/temp1_input", "10000\n");  // below the first point
    EXPECT_EQ(rpm(hw + "/fan1_input"), 1000);
    b->writeFile(hw + "/fan2_p1_setpoint", "50\n");
    EXPECT_EQ(rpm(hw + "/fan2_input"), 2500);
    b->writeFile(hw + "/pwm2_enable", "1\n");
    b->writeFile(hw + "/pwm2", "255\n");
    EXPECT_EQ(rpm(hw + "/fan2_input"), emu::kFanMaxRpm);
    // The speed is read-only, like the kernel's attribute.
    EXPECT_LT(platform::open(hw + "/fan2_input", O_WRONLY), 0);
}

TEST(EmulatedFan, SioFanFollowsItsSmartFanCurveOrItsFixedPwm) {
    ScopedBoard b("fan-sio");
    const std::string dev = emu::boards::kSioDevice;
    EXPECT_EQ(rpm(dev + "/fan3_input"), 1255);  // point 1 (30 degrees): duty 64
    b->writeFile(dev + "/temp1_input", "61000\n");
    EXPECT_EQ(rpm(dev + "/fan3_input"), 3765);  // point 3: duty 192
    b->writeFile(dev + "/fan3_mode", "0\n");
    b->writeFile(dev + "/pwm3", "51\n");
    EXPECT_EQ(rpm(dev + "/fan3_input"), 1000);
    // A fan without control attributes is a plain sensor input.
    EXPECT_EQ(rpm(dev + "/fan6_input"), emu::boards::sioFanValue(6));
}

TEST(EmulatedFan, ControlAttributesKeepNumbersAsTheDriverShowsThem) {
    ScopedBoard b("fan-sio");
    const std::string dev = emu::boards::kSioDevice;
    EXPECT_EQ(platform::writeFile(dev + "/fan1_SFAN_T2", "55"), 0);
    EXPECT_EQ(b->readFile(dev + "/fan1_SFAN_T2"), "55\n");
    EXPECT_NE(platform::writeFile(dev + "/fan1_SFAN_T2", "hot"), 0);
    EXPECT_EQ(b->readFile(dev + "/fan1_SFAN_T2"), "55\n");
    // An attribute the chip does not have cannot be created by writing it.
    EXPECT_NE(platform::writeFile(dev + "/fan1_SFAN_T5", "1"), 0);
    EXPECT_FALSE(b->exists(dev + "/fan1_SFAN_T5"));
}

}  // namespace
