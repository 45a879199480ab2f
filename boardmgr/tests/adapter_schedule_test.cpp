// The power schedule through TeskCHwIoManager on model boards: values reach
// the timer units and come back; a full-week schedule that is switched on
// keeps the single schedule of its type from being set (-4).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "emu/systemd.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;

class AdapterSchedule : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        b_ = std::make_unique<ManagerBoard>(GetParam());
        b().board().setVirtualSleep(true);
        for (const auto& f : std::filesystem::directory_iterator(BOARDMGR_SCHEDULE_UNITS_DIR)) {
            auto name = f.path().filename().string();
            if (!name.ends_with(".timer") && !name.ends_with(".service")) continue;
            std::ifstream in(f.path());
            std::stringstream text;
            text << in.rdbuf();
            emu::systemd::installUnit(b().board(), name, text.str());
        }
        b().board().setTimeZone("UTC0");
        m_ = std::make_unique<TeskCHwIoManager>();
        ASSERT_TRUE(m_->isModelSupported());
    }
    void TearDown() override {
        m_.reset();
        b_.reset();
    }
    ManagerBoard& b() { return *b_; }
    TeskCHwIoManager& m() { return *m_; }

    std::vector<int> single(int type) {
        int v[6] = {-9, -9, -9, -9, -9, -9};
        EXPECT_EQ(m().GetDevicePowerSchedule(type, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 1);
        return {v, v + 6};
    }
    int setWeek(int type, bool on, const std::vector<int>& w) {
        return m().SetDevicePowerScheduleFullWeek(type, on, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                                                  w[10], w[11], w[12], w[13], false);
    }
    std::vector<int> week(int type, bool* on) {
        int w[14];
        std::fill(std::begin(w), std::end(w), -9);
        EXPECT_EQ(m().GetDevicePowerScheduleFullWeek(type, on, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7],
                                                     &w[8], &w[9], &w[10], &w[11], &w[12], &w[13]),
                  1);
        return {w, w + 14};
    }

private:
    std::unique_ptr<ManagerBoard> b_;
    std::unique_ptr<TeskCHwIoManager> m_;
};

TEST_P(AdapterSchedule, SingleSchedulesComeBackAsSet) {
    struct Case {
        int type;
        std::vector<int> values;  // freq, date, dow, hour, minute, second
        const char* unit;
    };
    for (const Case& c : {Case{2, {2, 0, 0, 3, 15, 0}, "brivanta-shutdown.timer"},
                          Case{4, {3, 0, 5, 22, 45, 0}, "brivanta-restart.timer"}}) {
        SCOPED_TRACE(c.type);
        const auto& v = c.values;
        ASSERT_EQ(m().SetDevicePowerSchedule(c.type, v[0], v[1], v[2], v[3], v[4], v[5], false), 1);
        EXPECT_EQ(single(c.type), v);
        EXPECT_TRUE(emu::systemd::isEnabled(b().board(), c.unit));
    }
    EXPECT_TRUE(b().logged("CHwIoAdapter",
                           "SetDevicePowerSchedule(type=4, freq=3, date=0, dow=5, hour=22, minute=45, second=0)"));
}

TEST_P(AdapterSchedule, FullWeekComesBackAsSetAndBlocksTheSingleScheduleOfItsType) {
    const std::vector<int> days = {6, 0, 6, 30, -1, -1, 7, 0, 7, 15, -1, -1, 23, 59};
    ASSERT_EQ(m().SetDevicePowerSchedule(2, 2, 0, 0, 1, 0, 0, false), 1);
    ASSERT_EQ(setWeek(2, true, days), 1);
    bool on = false;
    EXPECT_EQ(week(2, &on), days);
    EXPECT_TRUE(on);

    // The interlock comes through unchanged and the single schedule stays.
    EXPECT_EQ(m().SetDevicePowerSchedule(2, 2, 0, 0, 5, 0, 0, false), -4);
    EXPECT_EQ(m().SetDevicePowerSchedule(4, 2, 0, 0, 5, 0, 0, false), 1);  // another type is free

    ASSERT_EQ(setWeek(2, false, days), 1);
    EXPECT_EQ(week(2, &on), std::vector<int>(14, -1));  // off reads as no day at all
    EXPECT_FALSE(on);
    EXPECT_EQ(m().SetDevicePowerSchedule(2, 2, 0, 0, 5, 0, 0, false), 1);
    EXPECT_EQ(single(2), (std::vector<int>{2, 0, 0, 5, 0, 0}));
}

TEST_P(AdapterSchedule, BootUpUpdateRunsWithoutAFullWeek) {
    EXPECT_EQ(m().UpdateBootUpFullWeek(), 1);
    EXPECT_TRUE(b().logged("CHwIoAdapter", "UpdateBootUpFullWeek"));
}

// The power-on wake is written through the firmware-setup tool, one call at a
// time under the board lock (a shutdown timer is a unit file and takes none).
TEST_P(AdapterSchedule, AnUnusableBoardLockFailsTheOperationWithoutRaising) {
    boardmgr_test::PoisonedBoardLock poisoned;
    int v[6] = {-9, -9, -9, -9, -9, -9};
    EXPECT_NO_THROW({
        EXPECT_EQ(m().SetDevicePowerSchedule(1, 2, 0, 0, 1, 0, 0, false), 0);
        EXPECT_EQ(m().GetDevicePowerSchedule(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    });
    EXPECT_EQ(v[0], -9);
    EXPECT_TRUE(b().logged("CHwIoAdapter", "SetDevicePowerSchedule Failed : Cannot create semaphore"));
    EXPECT_TRUE(b().logged("CHwIoAdapter", "GetDevicePowerSchedule Failed : Cannot create semaphore"));
}

// A Super I/O board and an embedded-controller board.
INSTANTIATE_TEST_SUITE_P(Models, AdapterSchedule, ::testing::Values(3, 16),
                         [](const auto& info) { return "model" + std::to_string(info.param); });

}  // namespace
