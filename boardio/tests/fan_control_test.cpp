/*
 * Drives the fan control exports and the EC and Super I/O back-ends against an emulated board,
 * then checks what reached the chip and the firmware. A manual curve goes to firmware options
 * first, then to the chip, and last the mode is stored if it changed; a preset mode takes its
 * curve from firmware tables instead. Each test reads the chip's attribute files and the recorded
 * tool calls, so a result code is checked together with its effects. Tests of the exports
 * initialise the library first, while back-end tests mostly call the back-end directly. The fan
 * index names the firmware options and the io fan id picks the chip fan, counted from 0.
 */
#include "fan/fan_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardio_fixture.h"
#include "emu/fan_attributes.h"
#include "emu/fwsetup.h"
#include "emu/sensor_boards.h"
#include "fan/ec/ec_fan_ctrl.h"
#include "fan/ec/ec_fan_internal.h"
#include "fan/sio/sio_fan_ctrl.h"
#include "fwsetup/wmi_control.h"

namespace {

namespace fw = emu::fwsetup;
namespace FanCtrl = boardio::FanCtrl;
namespace EcFanCtrl = boardio::EcFanCtrl;
namespace SioFanCtrl = boardio::SioFanCtrl;

const std::string kEcDir = "/sys/class/hwmon/hwmon3";
const std::string kSioDir = emu::boards::kSioDevice;

// Shared base of both chips' fixtures. The derived class names the board profile, and the helpers
// here turn files, options and tool calls into plain values to compare.
class FanTest : public boardio::testing::BoardioTest {
protected:
    void SetUp() override {
        BoardioTest::SetUp();
        // Fan state outlives a single test, so it is dropped before each one; otherwise an earlier
        // test's mode or tables could decide this one's result.
        FanCtrl::ResetFanStateForTesting();
        boardio::wmicontrol::WmiControl::getInstance();
        // Calls recorded up to here belong to the setup and must not show up in a test's expected
        // writes.
        board().clearToolCalls();
    }
    int attr(const std::string& dir, const std::string& name) const {
        auto text = board().readFile(dir + "/" + name);
        // A missing attribute gives -999, so the comparison fails with a readable value. Text that
        // is no number makes stoi throw.
        return text ? std::stoi(*text) : -999;
    }
    // Option names of the SetOptionData calls, in order.
    std::vector<std::string> optionWrites() const {
        std::vector<std::string> out;
        // In a recorded call, element 1 is the command, 2 the option name and 3 the value. Reads
        // and shorter calls are left out, so the list holds only what was stored.
        for (const auto& c : board().toolCalls())
            if (c.size() > 3 && c[1] == "SetOptionData") out.push_back(c[2] + "=" + c[3]);
        return out;
    }
    // -999 stands for an option without a value, as in attr().
    long long option(const std::string& name) const { return fw::optionValue(board(), name).value_or(-999); }
    // Per-mode and single tables whose fans 0..2 have curves (fan index 3 and 4 none).
    void presetTables(int blockSize) const {
        // Byte i of fan f is base + 10 * f + i, so a value on the chip tells which table, fan and
        // entry it came from. With base 40 and 12-byte blocks, fan 1's second byte is 40 + 10 + 1
        // = 51. Bytes after fan 2's block stay zero, which is what a fan without a curve looks
        // like.
        auto make = [&](int base) {
            std::vector<uint8_t> t(120, 0);
            for (int f = 0; f < 3; ++f)
                for (int i = 0; i < blockSize; ++i) t[f * blockSize + i] = static_cast<uint8_t>(base + 10 * f + i);
            return t;
        };
        std::vector<uint8_t> single = make(20);
        // The single table is 60 bytes, five fans of up to 12 bytes, while the per-mode tables
        // keep 120. The cut drops only zeros, as three blocks of 12 end at byte 36.
        single.resize(60);
        fw::setOptionData(board(), "NSMF", single);
        fw::setOptionData(board(), "NSMF_NM", make(20));
        fw::setOptionData(board(), "NSMF_SL", make(40));
        fw::setOptionData(board(), "NSMF_PF", make(60));
    }
};

// Tests on the EC chip, whose fans have ten points, each with an on and an off temperature and a
// setpoint in percent.
class EcFans : public FanTest {
protected:
    std::string profile() const override { return "fan-ec"; }
    // on, off and setpoint of a chip fan's point.
    std::vector<int> point(int fan, int p) const {
        std::string f = "fan" + std::to_string(fan) + "_p" + std::to_string(p) + "_";
        return {attr(kEcDir, f + "on"), attr(kEcDir, f + "off"), attr(kEcDir, f + "setpoint")};
    }
};

// Tests on the Super I/O chip, whose fans have four points of one temperature and a duty of
// 0..255, with no off temperature.
class SioFans : public FanTest {
protected:
    std::string profile() const override { return "fan-sio"; }
    // temperatures then duties of a chip fan's four points.
    std::vector<int> curve(int fan) const {
        std::vector<int> out;
        // All temperatures come before all duties, the same order as an 8-byte block of the preset
        // tables, so a block can be compared directly.
        for (const char* k : {"T", "D"})
            for (int p = 1; p <= 4; ++p)
                out.push_back(attr(kSioDir, "fan" + std::to_string(fan) + "_SFAN_" + k + std::to_string(p)));
        return out;
    }
};

// --- manual curves through the exports ---

TEST_F(EcFans, ManualCurveOfFourPointsStoresOptionsAndWritesTheChip) {
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    board().clearToolCalls();
    unsigned int temps[4] = {30, 40, 50, 60}, duties[4] = {51, 102, 153, 255};
    // Fan index 1 selects the Fan2 options, and io fan id 0 selects chip fan 1. The two differ on
    // purpose, so a mix-up would show.
    ASSERT_EQ(HwmSetFanControlManualByFanStep(1, 0, 4, temps, duties), 1);

    EXPECT_EQ(optionWrites(), (std::vector<std::string>{"Fan2Temp1=30", "Fan2Temp2=40", "Fan2Temp3=50", "Fan2Temp4=60",
                                                        "Fan2FD1RPM1=51", "Fan2FD2RPM2=102", "Fan2FD3RPM3=153",
                                                        "Fan2FD4RPM4=255", "TESKFanMode=2"}));
    EXPECT_EQ(option("TESKFanMode"), 2);
    // The off temperature is the on temperature less 5, and the duty becomes a percentage: 51 *
    // 100 / 255 = 20.
    EXPECT_EQ(point(1, 1), (std::vector<int>{30, 25, 20}));
    EXPECT_EQ(point(1, 2), (std::vector<int>{40, 35, 40}));
    EXPECT_EQ(point(1, 4), (std::vector<int>{60, 55, 100}));
    EXPECT_EQ(point(1, 5), (std::vector<int>{50, 45, 52})) << "points 5..10 keep what the chip had";
    EXPECT_EQ(attr(kEcDir, "pwm1_enable"), 0);
    EXPECT_EQ(point(2, 1), (std::vector<int>{30, 25, 20})) << "other fans untouched (profile default)";

    // The fan follows its new curve: 31 degrees on the chip is point 1, 55 point 3.
    int rpm = 0;
    ASSERT_EQ(HwmGetFanSpeed(1, &rpm), 1);
    EXPECT_EQ(rpm, emu::kFanMaxRpm * 20 / 100);
    board().writeFile(kEcDir + "/temp1_input", "55000\n");
    ASSERT_EQ(HwmGetFanSpeed(1, &rpm), 1);
    // 55 degrees lies between point 3 at 50 and point 4 at 60. The fan takes point 3's 60 % as it
    // is, with no interpolation.
    EXPECT_EQ(rpm, emu::kFanMaxRpm * 60 / 100);

    // Read back through the exports.
    unsigned int t[4] = {}, d[4] = {};
    // The read takes the io fan id, 0 here, not the fan index 1 used for the write. These duties
    // come back exact because each is a whole percentage of 255.
    ASSERT_EQ(HwmGetFanControlFanDataByFanStep(0, 4, t, d), 1);
    EXPECT_EQ(std::vector<unsigned>(t, t + 4), std::vector<unsigned>({30, 40, 50, 60}));
    EXPECT_EQ(std::vector<unsigned>(d, d + 4), std::vector<unsigned>({51, 102, 153, 255}));
    int mode = -1;
    ASSERT_EQ(HwmFanControlGetFanModeNum(&mode), 1);
    EXPECT_EQ(mode, FAN_MODE_MANUAL);

    // Already MANUAL: the mode is not stored again.
    board().clearToolCalls();
    ASSERT_EQ(HwmSetFanControlManualByFanStep(1, 0, 4, temps, duties), 1);
    // Four temperatures and four duties, without the ninth write for the mode.
    EXPECT_EQ(optionWrites().size(), 8u);
}

TEST_F(EcFans, ManualCurveOfEightPointsFillsTheTenChipPoints) {
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    board().clearToolCalls();
    unsigned int temps[8] = {20, 30, 40, 50, 60, 70, 80, 90};
    unsigned int duties[8] = {0, 51, 77, 102, 128, 153, 204, 300};  // 300 counts as 44
    ASSERT_EQ(HwmSetFanControlManualByFanStep(4, 2, 8, temps, duties), 1);

    std::vector<std::string> expected;
    for (int p = 1; p <= 8; ++p)
        expected.push_back("Fan5Temp" + std::to_string(p) + "=" + std::to_string(temps[p - 1]));
    for (int p = 1; p <= 8; ++p)
        expected.push_back("Fan5FD" + std::to_string(p) + "RPM" + std::to_string(p) + "=" +
                           std::to_string(duties[p - 1] & 0xFF));
    expected.push_back("TESKFanMode=2");
    EXPECT_EQ(optionWrites(), expected);
    EXPECT_EQ(option("Fan5FD8RPM8"), 44);

    // Chip fan 3 (io fan id 2): points 1..7 from entries 0..6, 8..10 from entry 7.
    EXPECT_EQ(point(3, 1), (std::vector<int>{20, 15, 0}));
    EXPECT_EQ(point(3, 5), (std::vector<int>{60, 55, 50}));
    // The wrapped duty reaches the chip too: 44 * 100 / 255 = 17.25, stored as 17.
    for (int p = 8; p <= 10; ++p) EXPECT_EQ(point(3, p), (std::vector<int>{90, 85, 17})) << p;

    unsigned int t[8] = {}, d[8] = {};
    ASSERT_EQ(HwmGetFanControlFanDataByFanStep(2, 8, t, d), 1);
    EXPECT_EQ(std::vector<unsigned>(t, t + 8), std::vector<unsigned>({20, 30, 40, 50, 60, 70, 80, 90}));
    // Duties pass through whole percentages, so a round trip can lose a little. 44 became 17 %,
    // and 17 * 255 / 100 = 43.35 comes back as 43, while 77 became 30 %, and 76.5 rounds up to 77
    // again.
    EXPECT_EQ(std::vector<unsigned>(d, d + 8), std::vector<unsigned>({0, 51, 77, 102, 128, 153, 204, 43}));
}

TEST_F(SioFans, ManualCurvesStoreEveryOptionButTheChipKeepsFourPoints) {
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    board().clearToolCalls();
    unsigned int temps[4] = {30, 40, 50, 60}, duties[4] = {64, 128, 192, 255};
    // Fan index 0 selects the Fan1 options, and io fan id 1 selects chip fan 2.
    ASSERT_EQ(HwmSetFanControlManualByFanStep(0, 1, 4, temps, duties), 1);
    EXPECT_EQ(optionWrites(), (std::vector<std::string>{"Fan1Temp1=30", "Fan1Temp2=40", "Fan1Temp3=50", "Fan1Temp4=60",
                                                        "Fan1FD1RPM1=64", "Fan1FD2RPM2=128", "Fan1FD3RPM3=192",
                                                        "Fan1FD4RPM4=255", "TESKFanMode=2"}));
    EXPECT_EQ(curve(2), (std::vector<int>{30, 40, 50, 60, 64, 128, 192, 255})) << "duties unchanged on this chip";
    EXPECT_EQ(attr(kSioDir, "fan2_mode"), 4);

    // At the emulated 40 degrees the fan runs at point 2's duty.
    int rpm = 0;
    ASSERT_EQ(HwmGetFanSpeed(2, &rpm), 1);
    EXPECT_EQ(rpm, 2510);

    unsigned int t[8] = {}, d[8] = {};
    ASSERT_EQ(HwmGetFanControlFanDataByFanStep(1, 4, t, d), 1);
    EXPECT_EQ(std::vector<unsigned>(d, d + 4), std::vector<unsigned>({64, 128, 192, 255}));
    // Eight points can be stored in the firmware, but a read comes from the chip, which has four
    // here, so a step count of 8 is refused.
    EXPECT_EQ(HwmGetFanControlFanDataByFanStep(1, 8, t, d), -2);
    EXPECT_TRUE(logHas("FanControlGetDataForCurrentByFanStep - INVALID Step Count for SIO 8"));

    // Eight points: sixteen options, four points on the chip.
    board().clearToolCalls();
    unsigned int t8[8] = {10, 20, 30, 40, 50, 60, 70, 80}, d8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(HwmSetFanControlManualByFanStep(3, 4, 8, t8, d8), 1);
    auto writes = optionWrites();
    ASSERT_EQ(writes.size(), 16u) << "the stored mode is MANUAL already";
    EXPECT_EQ(writes.front(), "Fan4Temp1=10");
    EXPECT_EQ(writes.back(), "Fan4FD8RPM8=8");
    // The chip takes the first four of the eight entries as they are; the curve is not thinned out
    // to keep its upper end.
    EXPECT_EQ(curve(5), (std::vector<int>{10, 20, 30, 40, 1, 2, 3, 4}));
    unsigned int t4[4], d4[4];
    ASSERT_EQ(HwmGetFanControlFanDataByFan(4, &t4[0], &t4[1], &t4[2], &t4[3], &d4[0], &d4[1], &d4[2], &d4[3]), 1);
    EXPECT_EQ(t4[3], 40u);
    EXPECT_EQ(d4[3], 4u);
}

TEST_F(SioFans, ManualCurveFailuresBeforeTheHardware) {
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    unsigned int temps[4] = {30, 40, 50, 60}, duties[4] = {64, 128, 192, 255};
    // An option the firmware lacks: the earlier options stay, the chip is not touched.
    fw::removeOption(board(), "Fan1FD2RPM2");
    EXPECT_EQ(HwmSetFanControlManualByFanStep(0, 0, 4, temps, duties), 0);
    EXPECT_EQ(option("Fan1FD1RPM1"), 64);
    // The default duties equal the ones asked for, so the temperatures are what show that the chip
    // was left alone: 45 would have become 40.
    EXPECT_EQ(curve(1), (std::vector<int>{30, 45, 60, 75, 64, 128, 192, 255})) << "profile default";
    EXPECT_TRUE(logHas("FanControlSetWmiManualDataByFanStep failed"));

    EXPECT_EQ(HwmSetFanControlManualByFanStep(5, 0, 4, temps, duties), 0);
    // A fan index past 4 gives 0, while a step count other than 4 or 8 has its own code, -2.
    EXPECT_EQ(HwmSetFanControlManualByFanStep(0, 0, 6, temps, duties), -2);
    EXPECT_EQ(HwmSetFanControlManualModeByFan(5, 0, 1, 2, 3, 4, 5, 6, 7, 8), 0);

    // The four-scalar form: fan index 4 on io fan id 2.
    board().clearToolCalls();
    ASSERT_EQ(HwmSetFanControlManualModeByFan(4, 2, 35, 45, 55, 65, 10, 20, 30, 40), 1);
    EXPECT_EQ(optionWrites().front(), "Fan5Temp1=35");
    // The eighth write is the last duty; the four temperatures come before the four duties here
    // too.
    EXPECT_EQ(optionWrites()[7], "Fan5FD4RPM4=40");
    EXPECT_EQ(curve(3), (std::vector<int>{35, 45, 55, 65, 10, 20, 30, 40}));
}

// --- modes ---

TEST_F(EcFans, ModesSwitchTheSupportedFansAndAreStored) {
    presetTables(12);
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    // 17 is a marker: if the mode switch touched chip fan 4, its PWM value would become 255.
    board().writeFile(kEcDir + "/pwm4", "17\n");

    ASSERT_EQ(HwmFanControlSetFanModeNum(FAN_MODE_DISABLE), 1);
    EXPECT_EQ(option("TESKFanMode"), 0);
    for (int f = 1; f <= 3; ++f) {
        // An enable value of 1 holds the fan at its fixed PWM value, and 0 hands it to the curve.
        EXPECT_EQ(attr(kEcDir, "pwm" + std::to_string(f) + "_enable"), 1) << f;
        EXPECT_EQ(attr(kEcDir, "pwm" + std::to_string(f)), 255) << f;
    }
    // Fan index 3 has no preset curve: it is skipped.
    EXPECT_EQ(attr(kEcDir, "pwm4_enable"), 0);
    EXPECT_EQ(attr(kEcDir, "pwm4"), 17);
    int rpm = 0;
    ASSERT_EQ(HwmGetFanSpeed(2, &rpm), 1);
    EXPECT_EQ(rpm, emu::kFanMaxRpm) << "full speed";

    // DISABLE left pwm1 at 255. Going back to a curve mode changes the enable switch and leaves
    // that value, which the curve then overrides.
    for (int mode : {FAN_MODE_NORMAL, FAN_MODE_MANUAL, FAN_MODE_SILENT, FAN_MODE_PERFORMANCE}) {
        ASSERT_EQ(HwmFanControlSetFanModeNum(mode), 1) << mode;
        EXPECT_EQ(option("TESKFanMode"), mode);
        EXPECT_EQ(attr(kEcDir, "pwm1_enable"), 0) << "the curve runs the fan";
        EXPECT_EQ(attr(kEcDir, "pwm1"), 255) << "only the switch is written";
        int stored = -1;
        ASSERT_EQ(HwmFanControlGetFanModeNum(&stored), 1);
        EXPECT_EQ(stored, mode);
    }

    // The same mode again writes the hardware only and gives its result.
    board().clearToolCalls();
    // Without this file the step for fan 1 fails, but the later fans still succeed, and the result
    // of the last one is returned.
    board().remove(kEcDir + "/pwm1_enable");
    EXPECT_EQ(HwmFanControlSetFanModeNum(FAN_MODE_PERFORMANCE), 1) << "the last fan's step decides";
    EXPECT_TRUE(optionWrites().empty());
    // Another mode is stored; its result is the store's even when a fan failed.
    EXPECT_EQ(HwmFanControlSetFanModeNum(FAN_MODE_NORMAL), 1);
    EXPECT_EQ(option("TESKFanMode"), 1);
    EXPECT_EQ(HwmFanControlSetFanModeNum(7), -1);
}

TEST_F(EcFans, ModeForCurrentTakesNoLockOfItsOwnAndStoresNothing) {
    presetTables(12);
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    clearLog();
    board().clearToolCalls();
    ASSERT_EQ(HwmFanControlSetFanMode2Sio(FAN_MODE_DISABLE), 1);
    EXPECT_EQ(attr(kEcDir, "pwm2_enable"), 1);
    EXPECT_TRUE(optionWrites().empty());
    // A firmware operation: it holds no board lock of its own, only each
    // of its tool calls takes it.
    EXPECT_EQ(logCount("SetFanControlFanModeForCurrent : Try to wait for mutex"), 0u);
    // The two counts being equal means that each wait for the lock was logged by a tool call and
    // none by the mode switch around it.
    EXPECT_EQ(logCount(": Try to wait for mutex"), logCount("ExecuteWmiCmd : Try to wait for mutex"));
    EXPECT_EQ(HwmFanControlSetFanMode2Sio(5), -1);
}

TEST_F(SioFans, ModesSetEveryChipFanWhateverTheMapping) {
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    ASSERT_EQ(HwmFanControlSetFanModeNum(FAN_MODE_DISABLE), 1);
    for (int f = 1; f <= 5; ++f) {
        // On this chip a mode value of 0 means the fixed PWM value, and 4 means the four-point
        // curve. No preset tables were stored, yet all five fans switch, unlike on the EC.
        EXPECT_EQ(attr(kSioDir, "fan" + std::to_string(f) + "_mode"), 0) << f;
        EXPECT_EQ(attr(kSioDir, "pwm" + std::to_string(f)), 255) << f;
    }
    EXPECT_EQ(option("TESKFanMode"), 0);
    for (int mode : {FAN_MODE_SILENT, FAN_MODE_MANUAL, FAN_MODE_NORMAL, FAN_MODE_PERFORMANCE}) {
        ASSERT_EQ(HwmFanControlSetFanModeNum(mode), 1) << mode;
        for (int f = 1; f <= 5; ++f) EXPECT_EQ(attr(kSioDir, "fan" + std::to_string(f) + "_mode"), 4) << mode;
        EXPECT_EQ(option("TESKFanMode"), mode);
    }
    // The result is the last chip fan's: a missing fan 5 fails it, fans 1..4 are still set.
    board().remove(kSioDir + "/fan5_mode");
    clearLog();
    EXPECT_EQ(HwmFanControlSetFanMode2Sio(FAN_MODE_DISABLE), 0);
    EXPECT_EQ(attr(kSioDir, "fan4_mode"), 0);
    // Only the chip's attributes, in one firmware operation: no tool call,
    // so no board lock taken at all.
    EXPECT_EQ(logCount(": Try to wait for mutex"), 0u);
    EXPECT_EQ(option("TESKFanMode"), FAN_MODE_PERFORMANCE) << "mode for current stores nothing";
}

// --- preset modes ---

TEST_F(EcFans, PresetModesApplyTheModesTableAndStoreTheMode) {
    presetTables(12);
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    // The position is the fan index and the value the io fan id, with -1 for a fan that is not
    // connected. Here fan 0 drives chip fan 3 and fan 1 drives chip fan 1.
    int mapping[5] = {2, 0, -1, -1, -1};
    ASSERT_EQ(HwmSetFanControlFanModeWithNsmf(mapping, FAN_MODE_SILENT), 1);
    // Fan index 0 -> chip fan 3 with the SILENT block of fan 0: on 40..43, duties 48..51.
    EXPECT_EQ(point(3, 1), (std::vector<int>{40, 35, 19})) << "off from the hysteresis, not the table";
    EXPECT_EQ(point(3, 4), (std::vector<int>{43, 38, 20}));
    // Fan 1's block starts at 50, so its second on temperature is 51 and its second duty 59, which
    // is 23 %.
    EXPECT_EQ(point(1, 2), (std::vector<int>{51, 46, 23})) << "fan index 1 -> chip fan 1";
    EXPECT_EQ(point(2, 1), (std::vector<int>{30, 25, 20})) << "unmapped chip fan untouched";
    EXPECT_EQ(option("TESKFanMode"), FAN_MODE_SILENT);
    // MANUAL has no preset table, so it is refused here.
    EXPECT_EQ(HwmSetFanControlFanModeWithNsmf(mapping, FAN_MODE_MANUAL), -1);

    // The normal mode of the single table writes all ten points.
    ASSERT_EQ(HwmSetFanControlNormalMode(mapping), 1);
    // Points past the fourth repeat the fourth entry: on 23, off 18, and duty 31, which is 12 %.
    EXPECT_EQ(point(3, 10), (std::vector<int>{23, 18, 12}));
    EXPECT_EQ(option("TESKFanMode"), FAN_MODE_NORMAL);
    int curveStep = 0, mv, list, manual;
    ASSERT_EQ(HwmGetFanControlCapability(&mv, &curveStep, &list, &manual), 1);
    EXPECT_EQ(curveStep, 4);
}

TEST_F(SioFans, PresetModesWithAndWithoutTheFirmwareFanInterface) {
    presetTables(8);
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    int mapping[5] = {4, -1, 0, -1, -1};
    ASSERT_EQ(HwmSetFanControlFanModeWithNsmf(mapping, FAN_MODE_PERFORMANCE), 1);
    // A block is 8 bytes here, temperatures then duties, copied unchanged. Fan 0 sits on io fan id
    // 4, chip fan 5; fan 2 sits on io fan id 0, chip fan 1, and its block starts at 60 + 20 = 80.
    EXPECT_EQ(curve(5), (std::vector<int>{60, 61, 62, 63, 64, 65, 66, 67}));
    EXPECT_EQ(curve(1), (std::vector<int>{80, 81, 82, 83, 84, 85, 86, 87}));
    EXPECT_EQ(option("TESKFanMode"), FAN_MODE_PERFORMANCE);

    // A firmware without a fan interface: NORMAL falls back to the single
    // table, SILENT and PERFORMANCE fail, storing them is refused.
    UninitTeskIoLib();
    // The fan state is dropped between the two initialisations, so that nothing learned while the
    // option existed answers for the firmware without it.
    FanCtrl::ResetFanStateForTesting();
    fw::removeOption(board(), "Nolv_Va");
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    EXPECT_EQ(HwmSetFanControlFanModeWithNsmf(mapping, FAN_MODE_SILENT), 0);
    EXPECT_EQ(HwmFanControlSetFanModeNum(FAN_MODE_PERFORMANCE), -1);
    ASSERT_EQ(HwmSetFanControlFanModeWithNsmf(mapping, FAN_MODE_NORMAL), 1);
    // Values from 20 up show the single table as the source; the NORMAL table holds the same bytes
    // for this fan.
    EXPECT_EQ(curve(5), (std::vector<int>{20, 21, 22, 23, 24, 25, 26, 27}));
    EXPECT_EQ(option("TESKFanMode"), FAN_MODE_NORMAL);
}

// --- the EC back-end ---

TEST_F(EcFans, DutyConversions) {
    // Both directions round to the nearest whole number: duty 127 is 49.8 %, so 50, and duty 1 is
    // 0.39 %, so 0. Back, 50 % is 127.5, so 128. A percentage over 100 is not clamped: 101 gives
    // 258, which wraps to 2 in a byte.
    struct Case {
        int duty, percent;
    } toPercent[] = {{255, 100}, {128, 50}, {2, 1}, {1, 0}, {127, 50}, {51, 20}};
    for (const auto& c : toPercent) EXPECT_EQ(boardio::EcFanInternal::FdrmpToPwm(c.duty), c.percent) << c.duty;
    struct Back {
        int percent, duty;
    } toDuty[] = {{50, 128}, {1, 3}, {100, 255}, {101, 2}, {0, 0}};
    for (const auto& c : toDuty) EXPECT_EQ(boardio::EcFanInternal::PwmToFdrmp(c.percent), c.duty) << c.percent;
}

TEST_F(EcFans, CurveWritesAndReadsOnTheChip) {
    FAN_CONTROL_DATA_ELEMENT c{};
    // The first point is chosen for its limits: 3 - 5 would be negative, so the off temperature
    // stops at 0, and duty 1 rounds down to 0 %.
    const uint8_t on[4] = {3, 40, 50, 60}, duty[4] = {1, 102, 127, 255};
    for (int i = 0; i < 4; ++i) {
        c.onTemp[i] = on[i];
        c.offTemp[i] = 99;  // never used
        c.duty[i] = duty[i];
    }
    ASSERT_EQ(EcFanCtrl::SetEcDataByFan(0, &c), 1);
    EXPECT_EQ(point(1, 1), (std::vector<int>{3, 0, 0}));
    for (int p = 4; p <= 10; ++p) EXPECT_EQ(point(1, p), (std::vector<int>{60, 55, 100})) << p;

    ASSERT_EQ(EcFanCtrl::SetEcDataByFanStep(1, 4, &c), 1);
    EXPECT_EQ(point(2, 4), (std::vector<int>{60, 55, 100}));
    EXPECT_EQ(point(2, 5), (std::vector<int>{50, 45, 52})) << "step 4 writes points 1..4 only";

    // Read back: setpoint 0 is duty 0, 50 % is 128. A missing point 2 fails
    // the read but the other points still arrive.
    board().remove(kEcDir + "/fan1_p2_off");
    FAN_CONTROL_DATA_ELEMENT r{};
    // 77 is a marker: the entry of a point that cannot be read keeps what the caller had in it.
    r.onTemp[1] = 77;
    EXPECT_EQ(EcFanCtrl::GetEcDataByFan(0, &r), 0);
    EXPECT_EQ(r.onTemp[0], 3);
    EXPECT_EQ(r.duty[0], 0);
    EXPECT_EQ(r.onTemp[1], 77);
    // 127 was written, but it was stored as 50 %, which reads back as 128.
    EXPECT_EQ(r.duty[2], 128);
    EXPECT_EQ(r.onTemp[3], 60);
    EXPECT_TRUE(logHas("GetEcDataByFan - Failed to get fan profile for point 2"));
    // A point that fails to write does not stop the others.
    EXPECT_EQ(EcFanCtrl::SetEcDataByFan(0, &c), 0);
    EXPECT_EQ(point(1, 3)[0], 50);

    EXPECT_EQ(EcFanCtrl::SetEcDataByFan(5, &c), 0);
    EXPECT_EQ(EcFanCtrl::SetEcDataByFan(0, nullptr), 0);
    // The result codes differ by direction: a fan index past 4 gives 0 on a write and -1 on a
    // read.
    EXPECT_EQ(EcFanCtrl::GetEcDataByFan(5, &r), -1);
}

TEST_F(EcFans, FanModesAndTheirRefusals) {
    // A bad mode gives -1 and a bad fan -2, the same codes as in the Super I/O back-end.
    EXPECT_EQ(EcFanCtrl::SetEcFanModeByFan(0, 5), -1);
    EXPECT_EQ(EcFanCtrl::SetEcFanModeByFan(5, 1), -2);
    ASSERT_EQ(EcFanCtrl::SetEcFanModeByFan(4, FAN_MODE_DISABLE), 1);
    EXPECT_EQ(attr(kEcDir, "pwm5_enable"), 1);
    EXPECT_EQ(attr(kEcDir, "pwm5"), 255);
    // 9 is a marker that the switch to a curve mode must leave in place.
    board().writeFile(kEcDir + "/pwm5", "9\n");
    ASSERT_EQ(EcFanCtrl::SetEcFanModeByFan(4, FAN_MODE_SILENT), 1);
    EXPECT_EQ(attr(kEcDir, "pwm5_enable"), 0);
    EXPECT_EQ(attr(kEcDir, "pwm5"), 9);
    uint8_t pwm = 0;
    ASSERT_EQ(EcFanCtrl::SetEcFanPwmDutyByFan(4, 200), 1);
    ASSERT_EQ(EcFanCtrl::GetEcFanPwmDutyByFan(4, &pwm), 1);
    EXPECT_EQ(pwm, 200) << "no percent conversion for the PWM value";

    // Without the controller's hwmon.
    board().remove("/sys/class/hwmon/hwmon3");
    FAN_CONTROL_DATA_ELEMENT c{};
    EXPECT_EQ(EcFanCtrl::SetEcFanModeByFan(0, 1), -2);
    EXPECT_EQ(EcFanCtrl::SetEcDataByFan(0, &c), 0);
    EXPECT_TRUE(logHas("hwmon_it5125 not found"));
}

// --- the Super I/O back-end ---

TEST_F(SioFans, BackEndRefusalsAndAMissingChip) {
    FAN_CONTROL_DATA_ELEMENT c{};
    EXPECT_EQ(SioFanCtrl::SetSioDataByFan(7, &c), -2);
    // A null curve gives -1, which keeps it apart from the -2 for a fan out of range or a chip
    // that is not there.
    EXPECT_EQ(SioFanCtrl::SetSioDataByFan(0, nullptr), -1);
    EXPECT_EQ(SioFanCtrl::SetSioFanModeByFan(0, 5), -1);
    EXPECT_EQ(SioFanCtrl::SetSioFanModeByFan(5, 1), -2);

    board().remove(kSioDir);
    EXPECT_EQ(SioFanCtrl::SetSioDataByFan(0, &c), -2);
    EXPECT_EQ(SioFanCtrl::SetSioFanModeByFan(0, 1), -2);
    // Initialisation succeeds without the chip; its absence shows only once a fan is written.
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    unsigned int t[4] = {1, 2, 3, 4}, d[4] = {5, 6, 7, 8};
    EXPECT_EQ(HwmSetFanControlData2SioByFanStep(0, 4, t, d), 0) << "the back-end's -2 is a failure here";
    // The form without a step count passes the back-end's code on unchanged, so a caller must not
    // test only for 0.
    EXPECT_EQ(HwmSetFanControlData2SioByFan(0, 1, 2, 3, 4, 5, 6, 7, 8), -2);
}

TEST_F(SioFans, HardwareOnlyWritesLeaveTheFirmwareAlone) {
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    board().clearToolCalls();
    unsigned int t[8] = {31, 41, 51, 61, 71, 81, 91, 101}, d[8] = {9, 19, 29, 39, 49, 59, 69, 79};
    ASSERT_EQ(HwmSetFanControlData2SioByFanStep(2, 8, t, d), 1);
    // Eight points are accepted, and the chip keeps the first four. Io fan id 2 is chip fan 3.
    EXPECT_EQ(curve(3), (std::vector<int>{31, 41, 51, 61, 9, 19, 29, 39}));
    ASSERT_EQ(HwmSetFanControlData2SioByFan(3, 1, 2, 3, 4, 5, 6, 7, 8), 1);
    EXPECT_EQ(curve(4), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(optionWrites().empty());
    EXPECT_EQ(HwmSetFanControlData2SioByFanStep(5, 4, t, d), 0);
    // The step count is refused with -2 and the fan index with 0, as in the manual form that also
    // stores options.
    EXPECT_EQ(HwmSetFanControlData2SioByFanStep(0, 3, t, d), -2);
}

}  // namespace
