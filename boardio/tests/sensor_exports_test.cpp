// Sensor readings through the exported functions, after the initialisation
// function of each board kind.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "board_fixture.h"
#include "board_log_reader.h"
#include "boardio/boardio.h"
#include "emu/sensor_boards.h"
#include "kyb/kyb_hw_monitor.h"

namespace {

using emu::testing::ScopedBoard;
namespace boards = emu::boards;
namespace bt = boardio::testing;

// Declare it after the ScopedBoard: locals are destroyed in reverse order, so the library is shut
// down while its board still exists.
struct Library {
    Library() { bt::freshLibraryState(); }
    ~Library() { UninitTeskIoLib(); }
};

// The reading starts at -99, so a call that fails without storing anything cannot pass for a real
// temperature; the export's own result goes to rc.
float temperature(int id, int* rc) {
    float t = -99.0f;
    *rc = HwmGetTemperature(id, &t);
    return t;
}

TEST(SensorExports, SuperIoBoard) {
    ScopedBoard b("sio");
    Library lib;
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    int rc = 0;
    // The emulated inputs hold thousandths of a degree. Id 1 is served from input 18 of the Super
    // I/O chip, while id 101 comes from the chipset sensor.
    EXPECT_FLOAT_EQ(temperature(1, &rc), boards::sioTempValue(18) / 1000.0f);
    EXPECT_EQ(rc, 1);
    EXPECT_FLOAT_EQ(temperature(101, &rc), boards::pchTempValue() / 1000.0f);
    EXPECT_EQ(rc, 1);
    temperature(3, &rc);
    EXPECT_EQ(rc, -2);
    int rpm = 0;
    EXPECT_EQ(HwmGetFanSpeed(6, &rpm), 1);
    EXPECT_EQ(rpm, boards::sioFanValue(6));
    b->writeFile(std::string(boards::kSioDevice) + "/in5_input", "1000\n");
    float v = 0;
    // Voltage 3 reads in5 and applies the divider: 1000 * (30 + 10) / 10 = 4000 thousandths, which
    // is 4.0 V.
    EXPECT_EQ(HwmGetVoltage(3, 30, 10, &v), 1);
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_EQ(HwmGetVoltage(9, 30, 10, &v), -2);
    char ids[8], names[8];
    unsigned il = sizeof ids, nl = sizeof names;
    // The buffers and lengths are valid, so -2 here says that this board kind does not offer the
    // group query.
    EXPECT_EQ(TeskIoGetSupportedTemperatureGroup(ids, names, &il, &nl), -2);
}

TEST(SensorExports, EcBoardsOutsideTheMixedKinds) {
    for (EC_TYPE type : {EC_5125_BOARD1, EC_5125_BOARD5, EC_5125_BOARD6}) {
        ScopedBoard b("ec" + std::to_string(type));
        Library lib;
        ASSERT_EQ(InitTeskIoLib_EC(type, GPIO_TYPE_EC), 1);
        int rc = 0;
        EXPECT_FLOAT_EQ(temperature(2, &rc), boards::ecTempValue(1) / 1000.0f) << type;
        EXPECT_EQ(rc, 1);
        float v = 0;
        // Voltage 4 (+3.3 V): in2 on types 1 and 5, in1 on type 6; no divider.
        EXPECT_EQ(HwmGetVoltage(4, 30, 10, &v), 1);
        EXPECT_FLOAT_EQ(v, boards::ecVoltValue(type == EC_5125_BOARD6 ? 1 : 2) / 1000.0f) << type;
        int rpm = -1;
        // The type 6 board reports fan 1 as not supported, while types 1 and 5 serve it.
        EXPECT_EQ(HwmGetFanSpeed(1, &rpm), type == EC_5125_BOARD6 ? -2 : 1) << type;
        // Ids on both sides of the valid range, with the extremes of int to catch a table index
        // computed before the range check.
        for (int id : {INT_MIN, -1, 0, INT_MAX}) {
            EXPECT_EQ(HwmGetTemperature(id, &v), -2) << id;
            EXPECT_EQ(HwmGetFanSpeed(id, &rpm), -2) << id;
            EXPECT_EQ(HwmGetVoltage(id, 0, 0, &v), -2) << id;
        }
    }
}

TEST(SensorExports, MixedBoardRoutesByModelConfig) {
    ScopedBoard b("mixed");
    Library lib;
    // The EC type is combined with Super I/O GPIO. Temperature 2, voltage 10 and fan 3 then come
    // from the EC, temperature 1 and voltage 1 from the Super I/O chip, and temperature 5 from
    // neither.
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD3, GPIO_TYPE_SIO), 1);
    int rc = 0;
    EXPECT_FLOAT_EQ(temperature(2, &rc), boards::ecTempValue(1) / 1000.0f);
    EXPECT_EQ(rc, 1);
    EXPECT_FLOAT_EQ(temperature(1, &rc), boards::sioTempValue(18) / 1000.0f);
    EXPECT_EQ(rc, 1);
    temperature(5, &rc);
    EXPECT_EQ(rc, -2);
    float v = 0;
    EXPECT_EQ(HwmGetVoltage(10, 0, 0, &v), 1);
    EXPECT_FLOAT_EQ(v, boards::ecVoltValue(0) / 1000.0f);
    EXPECT_EQ(HwmGetVoltage(1, 0, 0, &v), 1);
    EXPECT_FLOAT_EQ(v, boards::sioVoltValue(0) / 1000.0f);
    int rpm = 0;
    EXPECT_EQ(HwmGetFanSpeed(3, &rpm), 1);
    EXPECT_EQ(rpm, boards::ecFanValue(3));
}

TEST(SensorExports, KybMiniPc) {
    ScopedBoard b("kyb");
    Library lib;
    // The monitor is a process-wide instance, so it is reset before the library starts, and again
    // at the end to leave no state of this board to later tests.
    boardio::KybHwMonitor::KybHwMonitor::ResetInstanceForTesting();
    ASSERT_EQ(InitTeskIoLib_KYB_EC(), 1);
    int rc = 0;
    EXPECT_FLOAT_EQ(temperature(2, &rc), 48.0f);
    EXPECT_EQ(rc, 1);
    temperature(17, &rc);  // the dGPU read 255 degrees: not fitted
    EXPECT_EQ(rc, -2);
    temperature(3, &rc);
    EXPECT_EQ(rc, -1);
    int rpm = 0;
    EXPECT_EQ(HwmGetFanSpeed(3, &rpm), 1);
    EXPECT_EQ(rpm, 1800);
    float v = 0;
    EXPECT_EQ(HwmGetVoltage(7, 30, 10, &v), 1);
    EXPECT_FLOAT_EQ(v, 19.1f);
    char ids[64], names[128];
    unsigned il = sizeof ids, nl = sizeof names;
    EXPECT_EQ(TeskIoGetSupportedFanSpeedGroup(ids, names, &il, &nl), 1);
    // The two lists run in parallel: id 2 is CPU and id 1 is SYS. The order is the library's own,
    // not ascending.
    EXPECT_STREQ(ids, "2,1");
    EXPECT_STREQ(names, "CPU,SYS");
    // Only the stated length shrinks, not the buffer. The call must refuse with -3 and store the
    // needed size in il, so a caller can allocate that much and ask again.
    il = 2;
    EXPECT_EQ(TeskIoGetSupportedVoltageGroup(ids, names, &il, &nl), -3);
    EXPECT_EQ(il, 12u);  // "13,12,4,2,7" and its terminating zero
    // A missing length pointer gives -1, distinct from the -3 of a length that is too small.
    EXPECT_EQ(TeskIoGetSupportedVoltageGroup(ids, names, nullptr, &nl), -1);
    boardio::KybHwMonitor::KybHwMonitor::ResetInstanceForTesting();
}

}  // namespace
