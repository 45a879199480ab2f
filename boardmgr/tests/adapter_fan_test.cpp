// Fan control through the manager and the adapter: the mode switch before a
// manual curve, curves reaching the emulated fan chip, FANSETTING_UPDATE on
// each successful change only, and the adapter's own checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "emu/fwsetup.h"
#include "emu/sensor_boards.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::CtrlQueueReader;
using boardmgr_test::ManagerBoard;
using Words = std::vector<std::string>;
namespace fw = emu::fwsetup;

const std::string kUpdate = "FANSETTING_UPDATE";

// A Super I/O fan board (model 25, DMI fan map 12000: fan 0 is io fan 0,
// fan 1 io fan 1, fans 2..4 absent) with the built sender in place.
class FanControlTest : public ::testing::Test {
protected:
    void SetUp() override { makeBoard(); }
    void makeBoard(int manualBitmap = 31) {
        b_.reset();
        b_ = std::make_unique<ManagerBoard>(25);
        b().board().setVirtualSleep(true);
        b().installCtrlUnit();
        b().placeBuiltSender();
        if (manualBitmap != 31) fw::setOptionData(b().board(), "Nolv_Va", fw::capabilityData(2, 31, 4, manualBitmap));
    }
    ManagerBoard& b() { return *b_; }
    // A Super I/O attribute of io fan id `io` (files carry io + 1).
    std::string sioAttr(int io, const std::string& name) {
        const std::string path = std::string(emu::boards::kSioDevice) + "/fan" + std::to_string(io + 1) + "_" + name;
        std::string text = b().board().readFile(path).value_or("?");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
    std::vector<std::string> curveOf(int io) {
        std::vector<std::string> out;
        for (int p = 1; p <= 4; ++p) out.push_back(sioAttr(io, "SFAN_T" + std::to_string(p)));
        for (int p = 1; p <= 4; ++p) out.push_back(sioAttr(io, "SFAN_D" + std::to_string(p)));
        return out;
    }

private:
    std::unique_ptr<ManagerBoard> b_;
};

TEST_F(FanControlTest, ManualCurveReachesTheFanChipAndTellsBoardctld) {
    CtrlQueueReader boardctld;
    TeskCHwIoManager manager;
    ASSERT_EQ(fw::optionValue(b().board(), "TESKFanMode"), 1);

    EXPECT_EQ(manager.SetFanControlManualModeByFan(1, 30, 45, 60, 75, 50, 100, 180, 255), 1);
    EXPECT_EQ(curveOf(1), (std::vector<std::string>{"30", "45", "60", "75", "50", "100", "180", "255"}));
    // The switch to MANUAL and the curve are one change: one word, after it.
    EXPECT_EQ(boardctld.words(), Words{kUpdate});
    EXPECT_EQ(fw::optionValue(b().board(), "TESKFanMode"), 2);

    // Already in MANUAL: only the curve, and only its word.
    unsigned int temps[4] = {20, 40, 60, 80}, duties[4] = {10, 20, 30, 40};
    EXPECT_EQ(manager.SetFanControlManualByFanStep(0, 4, temps, duties), 1);
    EXPECT_EQ(curveOf(0), (std::vector<std::string>{"20", "40", "60", "80", "10", "20", "30", "40"}));
    EXPECT_EQ(boardctld.words(), Words{kUpdate});
}

TEST_F(FanControlTest, AFailedSetSendsNothing) {
    CtrlQueueReader boardctld;
    TeskCHwIoManager manager;
    // The curve cannot be stored: the mode switch went through and said so,
    // the curve did not and says nothing.
    fw::injectFailure(b().board(), fw::Failure::NonZeroExit, "Fan2Temp1");
    const auto before = curveOf(1);
    EXPECT_NE(manager.SetFanControlManualModeByFan(1, 30, 45, 60, 75, 50, 100, 180, 255), 1);
    EXPECT_EQ(boardctld.words(), Words{kUpdate});
    EXPECT_EQ(curveOf(1), before);
    EXPECT_NE(manager.SetFanControlManualModeByFan(1, 30, 45, 60, 75, 50, 100, 180, 255), 1);
    EXPECT_TRUE(boardctld.words().empty());

    // The mode cannot be switched: no curve is written, nothing is sent.
    boardctld.drain();
    makeBoard();
    CHwIoAdapter adapter;
    fw::injectFailure(b().board(), fw::Failure::NonZeroExit, "TESKFanMode");
    const auto untouched = curveOf(0);
    EXPECT_EQ(adapter.SetFanControlManualModeByFan(0, 30, 45, 60, 75, 50, 100, 180, 255), 0);
    EXPECT_TRUE(b().logged("CHwIoAdapter", "Fail to set fan mode to manual mode."));
    EXPECT_EQ(curveOf(0), untouched);
    EXPECT_EQ(adapter.currentFanMode(), 0);  // none set by this process
    EXPECT_TRUE(boardctld.words().empty());
}

TEST_F(FanControlTest, FansThatAreMissingOrNotManualAreRefused) {
    makeBoard(0b01);  // only fan 0 takes manual curves
    CtrlQueueReader boardctld;
    CHwIoAdapter adapter;
    unsigned int temps[4] = {20, 40, 60, 80}, duties[4] = {10, 20, 30, 40};
    unsigned int out[8] = {};
    EXPECT_EQ(adapter.SetFanControlManualByFanStep(1, 4, temps, duties), -2);  // present, not manual
    EXPECT_EQ(adapter.SetFanControlManualByFanStep(2, 4, temps, duties), -2);  // missing
    EXPECT_EQ(adapter.SetFanControlData2SioByFanStep(2, 4, temps, duties), -2);
    EXPECT_EQ(adapter.GetFanControlFanDataByFanStep(3, 4, out, out + 4), -2);
    EXPECT_EQ(adapter.GetFanControlFanDataByFan(4, out, out + 1, out + 2, out + 3, out + 4, out + 5, out + 6, out + 7),
              -2);
    EXPECT_EQ(adapter.currentFanMode(), 0);  // none set by this process
    EXPECT_TRUE(boardctld.words().empty());
}

TEST_F(FanControlTest, SwitchToManualPutsTheOtherFansOnTheNormalProfileOnce) {
    // Fan 0 (io fan 0) cannot take manual curves, fan 1 can. Io fan 0 is a
    // fan like any other and goes on the NORMAL profile.
    makeBoard(0b10);
    fw::setOptionData(b().board(), "NSMF_NM",
                      std::vector<uint8_t>{33, 44, 55, 66, 11, 22, 33, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,  0,  0,  0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CtrlQueueReader boardctld;
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.SetFanControlFanMode(2), 1);
    EXPECT_EQ(adapter.currentFanMode(), 2);
    EXPECT_EQ(boardctld.words(), Words{kUpdate});
    EXPECT_EQ(curveOf(0), (std::vector<std::string>{"33", "44", "55", "66", "11", "22", "33", "44"}));

    // Already MANUAL: the preset step is skipped.
    fw::setOptionData(b().board(), "NSMF_NM", std::vector<uint8_t>(40, 7));
    EXPECT_EQ(adapter.SetFanControlFanMode(2), 1);
    EXPECT_EQ(curveOf(0), (std::vector<std::string>{"33", "44", "55", "66", "11", "22", "33", "44"}));
}

TEST_F(FanControlTest, PresetProfilesAndTheRestorePath) {
    CtrlQueueReader boardctld;
    CHwIoAdapter adapter;
    for (int mode : {0, 2}) EXPECT_EQ(adapter.SetFanControlFanModeWithNsmf(mode), -2) << mode;

    EXPECT_EQ(adapter.SetFanControlFanModeWithNsmf(3), 1);
    EXPECT_EQ(adapter.currentFanMode(), 3);
    EXPECT_EQ(boardctld.words(), Words{kUpdate});

    // NORMAL through the firmware's table: told, but the mode is kept.
    EXPECT_EQ(adapter.SetFanControlNormalMode(), 1);
    EXPECT_EQ(adapter.currentFanMode(), 3);
    EXPECT_EQ(boardctld.words(), Words{kUpdate});

    // What boardctld restores with never notifies nor changes the mode.
    EXPECT_EQ(adapter.SetFanControlData2SioByFan(1, 25, 35, 45, 55, 60, 90, 120, 150), 1);
    EXPECT_EQ(curveOf(1), (std::vector<std::string>{"25", "35", "45", "55", "60", "90", "120", "150"}));
    EXPECT_EQ(adapter.SetFanControlFanMode2Sio(2), 1);
    EXPECT_EQ(adapter.currentFanMode(), 3);
    EXPECT_TRUE(boardctld.words().empty());

    unsigned int t[4] = {}, d[4] = {};
    EXPECT_EQ(adapter.GetFanControlFanDataByFanStep(1, 4, t, d), 1);
    EXPECT_EQ(std::vector<unsigned>(t, t + 4), (std::vector<unsigned>{25, 35, 45, 55}));
}

TEST_F(FanControlTest, PresetCurveReadNeedsTheProfileInTheModeList) {
    fw::setOptionData(b().board(), "Nolv_Va", fw::capabilityData(2, 0b10010, 4, 31));  // NORMAL, PERFORMANCE
    CHwIoAdapter adapter;
    unsigned int t[4] = {}, d[4] = {};
    EXPECT_EQ(adapter.GetFanControlNsmfDataByFanStep(0, 3, 4, t, d), -2);  // SILENT not offered
    EXPECT_EQ(adapter.GetFanControlNsmfDataByFanStep(0, 2, 4, t, d), -2);  // MANUAL is no profile
    EXPECT_EQ(adapter.GetFanControlNsmfDataByFanStep(0, 1, 4, t, d), 1);
}

TEST(FanControlExceptions, AFailingBoardLockNeverLeavesTheAdapterNorNotifies) {
    ManagerBoard b(25);
    b.board().setVirtualSleep(true);
    b.placeBuiltSender();
    CtrlQueueReader boardctld;
    CHwIoAdapter adapter;
    boardmgr_test::PoisonedBoardLock poisoned;
    EXPECT_EQ(adapter.SetFanControlFanMode(3), 0);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "SetFanControlFanMode Failed : "));
    EXPECT_EQ(adapter.currentFanMode(), 0);  // none set by this process
    EXPECT_TRUE(boardctld.words().empty());
}

}  // namespace
