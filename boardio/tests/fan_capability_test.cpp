/*
 * Reads fan capability bytes and preset fan curves from an emulated firmware and checks how they
 * are decoded, cached and served, through both the FanCtrl functions and the public exports. A
 * capability read decides which option holds the curves: the single table NSMF if it failed,
 * otherwise one to three per-mode tables. Results live in process-wide state that outlasts a
 * controller, so a test writes the firmware options first, resets that state, and reads the
 * capability before it asks for curves. Counting the tool calls shows what came from the firmware
 * and what from the cache.
 */
#include "fan/fan_capability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardio_fixture.h"
#include "emu/fwsetup.h"
#include "fan/fan_control.h"
#include "fwsetup/wmi_control.h"

namespace {

namespace fw = emu::fwsetup;
namespace FanCtrl = boardio::FanCtrl;

class FanCapability : public boardio::testing::BoardioTest {
protected:
    std::string profile() const override { return "fan-ec"; }
    // Order matters: cached fan state from an earlier test is dropped, the WmiControl singleton is
    // created, and the call list is emptied last so that any tool calls made on the way do not
    // enter a test's counts.
    void SetUp() override {
        BoardioTest::SetUp();
        FanCtrl::ResetFanStateForTesting();
        boardio::wmicontrol::WmiControl::getInstance();
        board().clearToolCalls();
    }
    // How often the tool was asked for this option.
    int reads(const std::string& option) const {
        // Only GetOptionData calls with exactly this option name count, so NSMF does not also
        // count NSMF_NM. The size test guards the two index reads.
        int n = 0;
        for (const auto& c : board().toolCalls())
            if (c.size() > 2 && c[1] == "GetOptionData" && c[2] == option) ++n;
        return n;
    }
    // A table of five blocks whose byte i of block f is value(f, i).
    static std::vector<uint8_t> table(int blockSize, int (*value)(int fan, int i)) {
        // Five blocks, one per fan, laid end to end: byte i of fan f sits at f * blockSize + i.
        // The formulas used below give each byte a traceable value, so a wrong offset or block
        // size shows up as a wrong number.
        std::vector<uint8_t> t(5 * static_cast<size_t>(blockSize));
        for (int f = 0; f < 5; ++f)
            for (int i = 0; i < blockSize; ++i) t[f * blockSize + i] = static_cast<uint8_t>(value(f, i));
        return t;
    }
    const boardio::FanControlCapability& cap() const { return FanCtrl::mFanControlCapability; }
};

// The first four bytes form the version, printed in decimal from the fourth back to the first:
// 2,0,0,0 gives 0002, 0,0,0,1 gives 1000 and 12,0,0,0 gives 00012. Byte 4 is the mode list, byte 5
// the step count, byte 6 the manual-fan bitmap. In these cases mode lists 3 and 7 mean one table,
// 15 and 31 mean three.
TEST_F(FanCapability, DecodesTheFirmwareBytes) {
    struct Case {
        std::vector<uint8_t> bytes;  // A0..A6; empty: the option is missing
        std::string version;
        int modeVersion, tables, step, modeList, manual;
    } cases[] = {
        {{}, "0", 0, 1, 4, 7, 31},
        {{2, 0, 0, 0, 7, 8, 5}, "0002", 1, 1, 8, 7, 5},
        {{2, 0, 0, 0, 31, 4, 3}, "0002", 1, 3, 4, 31, 3},
        {{1, 0, 0, 0, 7, 4, 2}, "0001", 1, 3, 4, 31, 31},  // below 2: every mode, every fan
        {{0, 0, 0, 1, 15, 8, 17}, "1000", 1, 3, 8, 15, 17},
        {{12, 0, 0, 0, 3, 4, 1}, "00012", 1, 1, 4, 3, 1},
    };
    for (const auto& c : cases) {
        // The capability is read once and kept, so without a reset the later cases would see the
        // first one's values.
        FanCtrl::ResetFanStateForTesting();
        if (c.bytes.empty()) {
            fw::removeOption(board(), "Nolv_Va");
        } else {
            // The option is longer than the seven bytes a case sets; the rest is zero.
            std::vector<uint8_t> data(160, 0);
            std::copy(c.bytes.begin(), c.bytes.end(), data.begin());
            fw::setOptionData(board(), "Nolv_Va", data);
        }
        // The result is 1 even for the missing option, where the defaults of the first case apply.
        // Failure shows in the mode version, 0 instead of 1.
        EXPECT_EQ(FanCtrl::FanControlGetWmiFanCapability(), 1);
        EXPECT_EQ(cap().version, c.version);
        EXPECT_EQ(cap().modeTableCount, c.tables) << c.version;
        // No case expects -9, so an output left unwritten is noticed.
        int mv = -9, step = -9, list = -9, manual = -9;
        ASSERT_EQ(FanCtrl::FanControlGetFanCapability(&mv, &step, &list, &manual, 1), 1);
        EXPECT_EQ(mv, c.modeVersion) << c.version;
        EXPECT_EQ(step, c.step) << c.version;
        EXPECT_EQ(list, c.modeList) << c.version;
        EXPECT_EQ(manual, c.manual) << c.version;
    }
    EXPECT_TRUE(
        logHas("FanControlGetWmiFanCapability Success: fanModeVersion:1, fanCurveStep:4, "
               "fanModeListBitMap:3, fanSupportManualBitMap:1"));
    // One null output is enough for 0 here, whereas the public export answers a null with -1.
    int mv = 0;
    EXPECT_EQ(FanCtrl::FanControlGetFanCapability(&mv, nullptr, &mv, &mv, 1), 0);
}

// A capability read happens on first demand, and its outcome, good or bad, is kept across
// controllers.
TEST_F(FanCapability, IsReadOncePerProcessEvenWhenTheReadFailed) {
    // Three states: -1 before a read, 0 after a failed one, 1 after a good one.
    EXPECT_EQ(cap().fanModeVersion, -1);
    int mv = 0, step = 0, list = 0, manual = 0;
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    EXPECT_EQ(reads("Nolv_Va"), 0) << "the initialisation asks the firmware nothing";
    ASSERT_EQ(HwmGetFanControlCapability(&mv, &step, &list, &manual), 1);
    EXPECT_EQ(reads("Nolv_Va"), 1);
    UninitTeskIoLib();
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    ASSERT_EQ(HwmGetFanControlCapability(&mv, &step, &list, &manual), 1);
    EXPECT_EQ(reads("Nolv_Va"), 1);
    EXPECT_EQ(std::vector<int>({mv, step, list, manual}), std::vector<int>({1, 4, 31, 31}));
    UninitTeskIoLib();

    // Forgets the capability, as a new process would, so that the failing read below really takes
    // place.
    FanCtrl::ResetFanTablesForTesting();
    fw::injectFailure(board(), fw::Failure::NoMarker, "Nolv_Va");
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    ASSERT_EQ(HwmGetFanControlCapability(&mv, &step, &list, &manual), 1);
    EXPECT_EQ(cap().fanModeVersion, 0);
    UninitTeskIoLib();
    fw::clearFailures(board());
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    ASSERT_EQ(HwmGetFanControlCapability(&mv, &step, &list, &manual), 1);
    EXPECT_EQ(cap().fanModeVersion, 0) << "nothing reads it again";
    // One good read before the reset and one failed read after it; the last request added none.
    EXPECT_EQ(reads("Nolv_Va"), 2);
}

// The version 1 case lists modes 7 yet reads three tables, because a version below 2 is treated as
// offering every mode.
TEST_F(FanCapability, PerModeTablesComeFromTheOptionsTheVersionOffers) {
    struct Case {
        std::vector<uint8_t> capability;  // empty: the capability read fails
        std::vector<std::string> options;
    } cases[] = {
        {fw::capabilityData(2, 7, 4, 31), {"NSMF_NM"}},
        {fw::capabilityData(2, 31, 4, 31), {"NSMF_NM", "NSMF_SL", "NSMF_PF"}},
        {fw::capabilityData(1, 7, 4, 31), {"NSMF_NM", "NSMF_SL", "NSMF_PF"}},
        {{}, {"NSMF"}},
    };
    fw::setOptionData(board(), "NSMF", table(12, [](int f, int i) { return f * 16 + i; }));
    // The NORMAL table is the single table plus 100, so a returned value tells which of the two it
    // came from.
    fw::setOptionData(board(), "NSMF_NM", table(12, [](int f, int i) { return 100 + f * 16 + i; }));
    for (const auto& c : cases) {
        FanCtrl::ResetFanStateForTesting();
        if (c.capability.empty())
            fw::removeOption(board(), "Nolv_Va");
        else
            fw::setOptionData(board(), "Nolv_Va", c.capability);
        FanCtrl::FanControlGetWmiFanCapability();
        // Drops the capability read itself, leaving just the table options, whose order is
        // compared too.
        board().clearToolCalls();
        uint32_t temps[4] = {}, duties[4] = {};
        ASSERT_EQ(FanCtrl::FanControlGetNsmfDataByFanStep(1, FAN_MODE_NORMAL, 4, temps, duties, 1), 1);
        std::vector<std::string> asked;
        for (const auto& call : board().toolCalls()) asked.push_back(call[2]);
        EXPECT_EQ(asked, c.options);
        // Slot 0 holds the NORMAL curves: the single table's after a failed capability read.
        uint32_t base = c.capability.empty() ? 0 : 100;
        // Fan 1 starts at 1 * 16 + 0 = 16, or 116 in the NORMAL table. Its duties begin at byte 8,
        // so the fourth is byte 11: 27 or 127.
        EXPECT_EQ(temps[0], base + 16);
        EXPECT_EQ(duties[3], base + 16 + 11);
    }
}

// Unlike the capability, a failed table read is not kept; only a good one is.
TEST_F(FanCapability, PresetTablesAreReadOnceAndAFailedReadIsTriedAgain) {
    fw::removeOption(board(), "NSMF");
    uint8_t t[4], d[4];
    EXPECT_EQ(FanCtrl::FanControlGetNsmfDataByFan(0, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3], 0), 0);
    EXPECT_TRUE(logHas("[IO/FanControl] : FanControlGetNsmfDataByFan - Failed"));

    fw::setOptionData(board(), "NSMF", table(8, [](int f, int i) { return 10 * f + i + 1; }));
    // The last argument 0 selects 8-byte blocks with duties from byte 4: fan 2 starts at 10 * 2 +
    // 0 + 1 = 21 and its duties at 25.
    ASSERT_EQ(FanCtrl::FanControlGetNsmfDataByFan(2, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3], 0), 1);
    EXPECT_EQ(std::vector<int>(t, t + 4), std::vector<int>({21, 22, 23, 24}));
    EXPECT_EQ(std::vector<int>(d, d + 4), std::vector<int>({25, 26, 27, 28}));

    // A firmware change is not seen until the process starts again.
    fw::setOptionData(board(), "NSMF", std::vector<uint8_t>(60, 77));
    ASSERT_EQ(FanCtrl::FanControlGetNsmfDataByFan(2, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3], 0), 1);
    EXPECT_EQ(t[0], 21);
    // One failed read and one good one; the changed option was never fetched.
    EXPECT_EQ(reads("NSMF"), 2);
    // Fan indices run from 0 to 4, so 5 gives 0, while the unknown I/O type 3 on the next line
    // gives -1.
    EXPECT_EQ(FanCtrl::FanControlGetNsmfDataByFan(5, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3], 0), 0);
    EXPECT_EQ(FanCtrl::FanControlGetNsmfDataByFan(0, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3], 3), -1);
}

TEST_F(FanCapability, CurvesOfTheTablesByIoTypeAndStepCount) {
    // EC single table: 12-byte blocks, duties from byte 8.
    fw::setOptionData(board(), "NSMF", table(12, [](int f, int i) { return 20 * f + i; }));
    unsigned int t[4], d[4];
    ASSERT_EQ(HwmGetFanControlNsmfDataByFan(0, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3]), 0)
        << "no controller yet";
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    // All bits are set beforehand, so an export that stored only one byte of the unsigned int
    // would leave 0xFFFFFF3C instead of 60.
    std::fill(std::begin(t), std::end(t), 0xFFFFFFFFu);
    ASSERT_EQ(HwmGetFanControlNsmfDataByFan(3, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3]), 1);
    EXPECT_EQ(std::vector<unsigned>(t, t + 4), std::vector<unsigned>({60, 61, 62, 63}));
    EXPECT_EQ(std::vector<unsigned>(d, d + 4), std::vector<unsigned>({68, 69, 70, 71}));

    // Per-mode tables of an 8-point firmware: 24-byte blocks, duties from byte 16.
    FanCtrl::ResetFanStateForTesting();
    fw::setOptionData(board(), "Nolv_Va", fw::capabilityData(2, 31, 8, 31));
    fw::setOptionData(board(), "NSMF_SL", table(24, [](int f, int i) { return 40 * f + i; }));
    FanCtrl::FanControlGetWmiFanCapability();
    unsigned int t8[8] = {}, d8[8] = {};
    // Fan 1 starts at 40 * 1 = 40, and its duties at byte 16 of the block: 56.
    ASSERT_EQ(HwmGetFanControlNsmfDataByFanStep(1, FAN_MODE_SILENT, 8, t8, d8), 1);
    EXPECT_EQ(std::vector<unsigned>(t8, t8 + 8), std::vector<unsigned>({40, 41, 42, 43, 44, 45, 46, 47}));
    EXPECT_EQ(std::vector<unsigned>(d8, d8 + 8), std::vector<unsigned>({56, 57, 58, 59, 60, 61, 62, 63}));

    EXPECT_EQ(HwmGetFanControlNsmfDataByFanStep(1, FAN_MODE_MANUAL, 4, t8, d8), -2) << "MANUAL has no table";
    EXPECT_TRUE(logHas("FanControlGetNsmfDataByFanStep - INVALID mode id 2"));
    // A step count of 5 is refused with -2 like a bad mode, but the fan index out of range on the
    // next line gives 0.
    EXPECT_EQ(HwmGetFanControlNsmfDataByFanStep(1, FAN_MODE_SILENT, 5, t8, d8), -2);
    EXPECT_EQ(HwmGetFanControlNsmfDataByFanStep(5, FAN_MODE_SILENT, 4, t8, d8), 0);
}

TEST_F(FanCapability, SuperIoTablesHaveEightByteBlocks) {
    fw::setOptionData(board(), "Nolv_Va", fw::capabilityData(2, 31, 4, 31));
    fw::setOptionData(board(), "NSMF_PF", table(8, [](int f, int i) { return 30 * f + i; }));
    FanCtrl::FanControlGetWmiFanCapability();
    uint32_t t[8] = {}, d[8] = {};
    // Eight points are requested from a table that holds four, so the upper temperatures stay 0.
    // Fan 2 starts at 30 * 2 = 60 and its duties at 64.
    ASSERT_EQ(FanCtrl::FanControlGetNsmfDataByFanStep(2, FAN_MODE_PERFORMANCE, 8, t, d, 0), 1);
    EXPECT_EQ(std::vector<uint32_t>(t, t + 8), std::vector<uint32_t>({60, 61, 62, 63, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint32_t>(d, d + 4), std::vector<uint32_t>({64, 65, 66, 67}));
}

TEST_F(FanCapability, SupportedFansFollowTheTableTheFirmwareOffers) {
    // Fan index 3 has no curve in the single table nor in the NORMAL table,
    // but one in the SILENT table.
    auto noFan3 = [](int f, int i) { return f == 3 ? 0 : 30 + i; };
    fw::setOptionData(board(), "NSMF", table(12, noFan3));
    fw::setOptionData(board(), "NSMF_NM", table(12, noFan3));
    fw::setOptionData(board(), "NSMF_SL", table(12, [](int, int i) { return 30 + i; }));

    // No firmware fan interface: the single table decides.
    fw::removeOption(board(), "Nolv_Va");
    FanCtrl::FanControlGetWmiFanCapability();
    // Starts as true, so the false expected for fan 3 must really have been written.
    bool supported = true;
    ASSERT_EQ(FanCtrl::GetFanSupportByNsmf(3, &supported, 1), 1);
    EXPECT_FALSE(supported);
    ASSERT_EQ(FanCtrl::GetFanSupportByNsmf(4, &supported, 1), 1);
    EXPECT_TRUE(supported);
    // Two queries, one read: the second is answered from the cached table.
    EXPECT_EQ(reads("NSMF"), 1);
    EXPECT_EQ(reads("NSMF_NM"), 0);
    EXPECT_TRUE(logHas("GetFanSupportByNsmf fanId 3 , is not supported"));

    // With it: the per-mode tables, marked by the NORMAL slot only.
    FanCtrl::ResetFanStateForTesting();
    fw::setOptionData(board(), "Nolv_Va", fw::capabilityData(2, 31, 4, 31));
    FanCtrl::FanControlGetWmiFanCapability();
    board().clearToolCalls();
    ASSERT_EQ(FanCtrl::GetFanSupportByNsmf(3, &supported, 1), 1);
    EXPECT_FALSE(supported);
    // The SILENT table is loaded, yet its curve for fan 3 does not make the fan supported.
    EXPECT_EQ(reads("NSMF_SL"), 1);
    EXPECT_EQ(reads("NSMF"), 0);
    EXPECT_EQ(FanCtrl::GetFanSupportByNsmf(5, &supported, 1), -1);
    EXPECT_TRUE(logHas("GetFanSupportByNsmf - fanId is out of supported range"));

    // A table that cannot be read fails the query, and the next one tries again.
    FanCtrl::ResetFanStateForTesting();
    fw::setOptionData(board(), "Nolv_Va", fw::capabilityData(2, 31, 4, 31));
    FanCtrl::FanControlGetWmiFanCapability();
    // Only the PERFORMANCE table fails. Fan 0 has a NORMAL curve, but the query still returns 0
    // because the set of tables is incomplete.
    fw::injectFailure(board(), fw::Failure::NonZeroExit, "NSMF_PF");
    EXPECT_EQ(FanCtrl::GetFanSupportByNsmf(0, &supported, 1), 0);
    EXPECT_TRUE(logHas("[IO/FanControl] : GetFanControlWmiNsmf failed"));
    fw::clearFailures(board());
    EXPECT_EQ(FanCtrl::GetFanSupportByNsmf(0, &supported, 1), 1);
    EXPECT_TRUE(supported);
}

}  // namespace
