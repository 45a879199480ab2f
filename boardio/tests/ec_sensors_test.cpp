/*
 * Checks which hwmon input each sensor id is read from on every embedded controller type, and how
 * raw readings become values. The tables hold the expected input numbers; the tests build an
 * emulated board, read through the library and compare with what that board put into the input.
 * Temperatures and voltages are scaled from thousandths, fan speeds are passed on as they are. A
 * result of -2 means no such sensor or controller, 0 an input that could not be read, and in both
 * cases the output stays untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "board_fixture.h"
#include "ec/ec_hw_monitor.h"
#include "emu/sensor_boards.h"

namespace {

using emu::testing::ScopedBoard;
using namespace boardio::EcHwMonitor;
namespace boards = emu::boards;

// Marks an id that has no input on that type. It has to be negative because 0 is a valid voltage
// input. Example: kTemp[1][0] is 3, so temperature id 1 on type 1 reads temp3_input.
constexpr int X = -1;
// The input each sensor id reads, per EC type 1..6 (columns).
const int kTemp[17][6] = {
    {X, X, X, X, X, X},                                                              // id 0
    {3, X, 3, 3, 4, 4}, {1, 1, 1, 1, 1, 1}, {X, X, X, 2, X, X}, {2, 6, X, 7, X, X},  // 1-4
    {4, 4, X, X, X, X}, {5, X, X, X, X, X}, {6, X, X, X, X, X}, {7, X, X, X, X, X},  // 5-8
    {X, 3, X, 4, X, X}, {X, 6, X, X, X, X}, {X, 7, X, X, X, X}, {X, 8, X, X, X, X},  // 9-12
    {X, 2, X, X, X, X}, {X, X, X, 6, X, X}, {X, X, X, 5, X, X}, {X, X, X, 8, X, X},  // 13-16
};
// Type 4 swaps the first two fans (id 1 reads input 2, id 2 reads input 1), and type 6 has none.
// The outer rows, 0 and 6, test ids just outside the used range.
const int kFan[7][6] = {
    {X, X, X, X, X, X}, {1, 1, 1, 2, 1, X}, {2, 2, 2, 1, 2, X}, {3, 3, 3, X, 3, X},
    {X, 4, 4, X, X, X}, {X, 5, X, X, X, X}, {X, X, X, X, X, X},
};
// Voltage inputs count from 0, so id 1 on type 1 reads in0_input. Types 2 to 4 serve id 10 alone.
const int kVolt[12][6] = {
    {X, X, X, X, X, X},  // 0
    {0, X, X, X, 1, 0}, {3, X, X, X, 3, 2}, {4, X, X, X, 4, 3}, {2, X, X, X, 2, 1}, {X, X, X, X, X, X},
    {X, X, X, X, X, X}, {X, X, X, X, X, X}, {X, X, X, X, X, X}, {X, X, X, X, X, X},  // 5-9
    {1, 0, 0, 0, X, X},                                                              // 10
    {X, X, X, X, X, X},                                                              // 11
};

TEST(EcSensors, EveryCellOfTheMapsOnEveryEcType) {
    for (int type = 1; type <= 6; ++type) {
        // Each type gets its own board, which is gone before the next one is built, so a folder
        // remembered from the previous type must not be reused blindly.
        ScopedBoard b("ec" + std::to_string(type));
        for (int id = 0; id <= 16; ++id) {
            float t = -99.0f;
            int n = kTemp[id][type - 1];
            // Types start at 1 and columns at 0, hence the type - 1 above. The -99 preset shows
            // whether an unmapped id left the output alone.
            ASSERT_EQ(EcGetTemperature(id, &t, type), n < 0 ? -2 : 1) << "type " << type << " temp " << id;
            EXPECT_FLOAT_EQ(t, n < 0 ? -99.0f : boards::ecTempValue(n) / 1000.0f) << "type " << type << " temp " << id;
        }
        for (int id = 0; id <= 6; ++id) {
            int rpm = -1;
            int n = kFan[id][type - 1];
            ASSERT_EQ(EcGetFanSpeed(id, &rpm, type), n < 0 ? -2 : 1) << "type " << type << " fan " << id;
            EXPECT_EQ(rpm, n < 0 ? -1 : boards::ecFanValue(n)) << "type " << type << " fan " << id;
        }
        for (int id = 0; id <= 11; ++id) {
            float v = -99.0f;
            int n = kVolt[id][type - 1];
            ASSERT_EQ(EcGetVoltage(id, &v, type), n < 0 ? -2 : 1) << "type " << type << " volt " << id;
            EXPECT_FLOAT_EQ(v, n < 0 ? -99.0f : boards::ecVoltValue(n) / 1000.0f) << "type " << type << " volt " << id;
        }
    }
}

TEST(EcSensors, EcTypesOutsideOneToSixServeNothing) {
    ScopedBoard b("ec1");
    // The ids used are all served on type 1, which is the board in place, so the refusal can only
    // come from the type.
    for (int type : {0, 7, -1}) {
        float v = -99.0f;
        int rpm = -1;
        EXPECT_EQ(EcGetTemperature(2, &v, type), -2);
        EXPECT_EQ(EcGetFanSpeed(1, &rpm, type), -2);
        EXPECT_EQ(EcGetVoltage(1, &v, type), -2);
        EXPECT_EQ(v, -99.0f);
        EXPECT_EQ(rpm, -1);
    }
}

TEST(EcSensors, ThousandthsStayExactForNegativeReadings) {
    ScopedBoard b("ec1");
    const std::string hw = "/sys/class/hwmon/hwmon3";
    struct Case {
        const char* text;
        float value;
    };
    // -7 is the hard case: split into whole and thousandths, its whole part is 0 and loses the
    // sign, so -0.007 could come out as 0.007.
    for (const Case& c :
         {Case{"45678\n", 45.678f}, Case{"-1500\n", -1.5f}, Case{"999\n", 0.999f}, Case{"-7\n", -0.007f}}) {
        // On type 1, temperature id 2 maps to input 1 and voltage id 2 to input 3, so both calls
        // read the text just written.
        b->writeFile(hw + "/temp1_input", c.text);
        b->writeFile(hw + "/in3_input", c.text);
        float t = 0, v = 0;
        EXPECT_EQ(EcGetTemperature(2, &t, 1), 1);
        EXPECT_EQ(EcGetVoltage(2, &v, 1), 1);
        EXPECT_FLOAT_EQ(t, c.value) << c.text;
        EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
}

TEST(EcSensors, MissingDeviceOrAttribute) {
    ScopedBoard b("ec2");
    const std::string hw = "/sys/devices/platform/it5125_hwmon/hwmon/hwmon3";
    // An empty input and a missing one both belong to mapped ids on a controller that is present,
    // so they give 0 and not -2.
    b->writeFile(hw + "/fan2_input", "");
    b->remove(hw + "/temp1_input");
    float t = -99.0f;
    int rpm = -1;
    EXPECT_EQ(EcGetTemperature(2, &t, 2), 0);
    EXPECT_EQ(EcGetFanSpeed(2, &rpm, 2), 0);
    EXPECT_EQ(t, -99.0f);
    EXPECT_EQ(rpm, -1);
    // Another chip's hwmon is not the controller.
    b->writeFile(hw + "/name", "it8786\n");
    // Fan 1 is mapped on type 2, so the -2 here comes from the changed chip name.
    EXPECT_EQ(EcGetFanSpeed(1, &rpm, 2), -2);
    EXPECT_EQ(rpm, -1);
}

// The folder found is kept while its name still says so; a controller the
// kernel numbered anew is searched for again.
TEST(EcSensors, AControllerNumberedAnewIsFoundAgain) {
    ScopedBoard b("ec1");
    float t = -99.0f;
    // This first read makes the library find and remember the folder, which the removal below then
    // turns stale.
    ASSERT_EQ(EcGetTemperature(2, &t, 1), 1);
    b->remove("/sys/devices/platform/it5125_hwmon");
    b->remove("/sys/class/hwmon/hwmon3");
    // A failed search must not be remembered either, or the controller added next would stay
    // unseen.
    EXPECT_EQ(EcGetTemperature(2, &t, 1), -2);
    boards::addEcHwmon(*b, 1, 7);
    // The first read already left the expected number in this variable, so without the reset the
    // last comparison would prove nothing.
    t = -99.0f;
    EXPECT_EQ(EcGetTemperature(2, &t, 1), 1);
    EXPECT_FLOAT_EQ(t, boards::ecTempValue(1) / 1000.0f);
}

}  // namespace
