/*
 * Checks the Super I/O sensor readers directly, below the exported functions, on an emulated board
 * whose sysfs inputs the tests rewrite. A reading travels from an id to a numbered input file,
 * then from thousandths to a float. Three results are told apart: 1 for a reading, 0 for an input
 * that exists in the mapping but cannot be read, and -2 for an id or device that is not there.
 * Output variables start at values no sensor gives, which shows that failures leave them alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "board_fixture.h"
#include "emu/sensor_boards.h"
#include "sio/hw_monitor.h"

namespace {

using emu::testing::BoardTest;
using namespace boardio::HwMonitor;
namespace boards = emu::boards;

class SioSensors : public BoardTest {
protected:
    std::string profile() const override { return "sio"; }
    // The value is written as given, so callers add the newline that a sysfs attribute normally
    // ends with.
    void setInput(const std::string& attribute, const std::string& value) {
        board().writeFile(std::string(boards::kSioDevice) + "/" + attribute, value);
    }
};

TEST_F(SioSensors, TemperaturesByIdIncludingTheChipsetSensor) {
    struct Case {
        int id;
        int rc;
        float degrees;
    };
    const Case cases[] = {
        {1, 1, 38.123f}, {2, 1, 39.123f}, {101, 1, 51.5f}, {3, -2, -99.0f}, {0, -2, -99.0f}, {19, -2, -99.0f},
    };
    for (const auto& c : cases) {
        float t = -99.0f;
        EXPECT_EQ(HwMonitorGetTemperature(c.id, &t), c.rc) << "id " << c.id;
        EXPECT_FLOAT_EQ(t, c.degrees) << "id " << c.id;
    }
    // Negative readings must keep their sign: -1500 thousandths are -1.5 degrees. Ids 1 and 2 map
    // onto inputs 18 and 19.
    setInput("temp18_input", "-1500\n");
    float t = 0;
    EXPECT_EQ(HwMonitorGetTemperature(1, &t), 1);
    EXPECT_FLOAT_EQ(t, -1.5f);
    setInput("temp19_input", "45000\n");
    EXPECT_EQ(HwMonitorGetTemperature(2, &t), 1);
    EXPECT_FLOAT_EQ(t, 45.0f);
}

TEST_F(SioSensors, FansByIdAndUnreadableAttributes) {
    for (int id = 1; id <= 6; ++id) {
        int rpm = -1;
        EXPECT_EQ(HwMonitorGetFanSpeed(id, &rpm), 1) << id;
        EXPECT_EQ(rpm, boards::sioFanValue(id)) << id;
    }
    int rpm = -1;
    EXPECT_EQ(HwMonitorGetFanSpeed(0, &rpm), -2);
    EXPECT_EQ(HwMonitorGetFanSpeed(7, &rpm), -2);
    // An empty attribute and a removed one both give 0, unlike the ids 0 and 7 above, which lie
    // outside the fans 1 to 6.
    setInput("fan3_input", "");
    EXPECT_EQ(HwMonitorGetFanSpeed(3, &rpm), 0);
    board().remove(std::string(boards::kSioDevice) + "/fan4_input");
    EXPECT_EQ(HwMonitorGetFanSpeed(4, &rpm), 0);
    board().remove(std::string(boards::kSioDevice) + "/temp18_input");
    float t = -99.0f;
    EXPECT_EQ(HwMonitorGetTemperature(1, &t), 0);
    // None of the failed calls above has touched its output variable.
    EXPECT_EQ(rpm, -1);
    EXPECT_EQ(t, -99.0f);
}

TEST_F(SioSensors, VoltageTypesMapOntoInputs) {
    // -1: not served even though the device exists.
    const int inputOfType[] = {-1, 0, 4, 5, 3, 1, 4, 5, 9, -1, 8, 1, 7, -1};
    for (int type = 0; type <= 13; ++type) {
        float v = -99.0f;
        int expected = inputOfType[type];
        EXPECT_EQ(HwMonitorGetVoltage(type, 0, 0, &v), expected < 0 ? -2 : 1) << "type " << type;
        float want = expected < 0 ? -99.0f : boards::sioVoltValue(expected) / 1000.0f;
        EXPECT_FLOAT_EQ(v, want) << "type " << type;
    }
}

TEST_F(SioSensors, DividerScalesBeforeTheDivisionByAThousand) {
    struct Case {
        const char* reading;
        unsigned r1, r2;
        float volts;
    };
    // The reading is multiplied by r1 + r2, then divided by r2. With r2 = 0 the division is left
    // out: 1000 * (30 + 0) = 30000, or 30 V.
    const Case cases[] = {
        {"1000\n", 30, 10, 4.0f},
        {"1000\n", 30, 0, 30.0f},
        {"1000\n", 0, 10, 1.0f},
        {"1001\n", 1, 3, 1.334f},  // 1001 * 4 / 3 = 1334, truncated
    };
    for (const auto& c : cases) {
        setInput("in0_input", c.reading);
        float v = 0;
        EXPECT_EQ(HwMonitorGetVoltage(1, c.r1, c.r2, &v), 1);
        EXPECT_FLOAT_EQ(v, c.volts) << c.reading << " " << c.r1 << "/" << c.r2;
    }
    // The second argument is a further factor: 1000 * 2 * 40 / 10 = 8000.
    EXPECT_EQ(VOL_DIVISOR_CALCULATE(1000, 2, 30, 10), 8000u);
}

TEST_F(SioSensors, FirstMatchingDeviceInListingOrderWins) {
    // This folder also fits the chip's name pattern and is listed ahead of the profile's own, so
    // its 11000 must win.
    board().writeFile("/sys/devices/platform/nct61x6.0a00/temp18_input", "11000\n");
    char path[100];
    ASSERT_TRUE(findNCTHwmon(path, sizeof path));
    EXPECT_STREQ(path, "/sys/devices/platform/nct61x6.0a00");
    float t = 0;
    EXPECT_EQ(HwMonitorGetTemperature(1, &t), 1);
    EXPECT_FLOAT_EQ(t, 11.0f);
}

// Built on the plain BoardTest, not SioSensors, so that the devices can be added one at a time.
TEST_F(BoardTest, SioReadingsWithoutTheDevices) {
    boards::addBaseLayout(board());
    // A device named after the chip family but not matching the pattern.
    board().writeFile("/sys/devices/platform/nct6116.2592/temp18_input", "30000\n");
    float t = -99.0f;
    int rpm = -1;
    EXPECT_EQ(HwMonitorGetTemperature(1, &t), -2);
    EXPECT_EQ(HwMonitorGetFanSpeed(1, &rpm), -2);
    EXPECT_EQ(HwMonitorGetVoltage(1, 0, 0, &t), -2);
    // Id 101 reads only the chipset sensor, never the Super I/O folder.
    boards::addSioDevice(board());
    EXPECT_EQ(HwMonitorGetTemperature(101, &t), -2);
    EXPECT_EQ(t, -99.0f);
    boards::addPchThermal(board(), 5);
    EXPECT_EQ(HwMonitorGetTemperature(101, &t), 1);
    EXPECT_FLOAT_EQ(t, 51.5f);
}

}  // namespace
