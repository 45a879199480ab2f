// The schedule through libboardio's exports on the EC, mixed and Super I/O
// back-ends.
#include <gtest/gtest.h>

#include "boardio/boardio.h"
#include "schedule_fixture.h"

namespace {

using scheduletest::ScheduleTest;

class ScheduleExports : public ScheduleTest {
protected:
    // Closes the library before the board goes away, also when a failed ASSERT leaves the loop
    // before its own closing call.
    void TearDown() override {
        UninitTeskIoLib();
        ScheduleTest::TearDown();
    }
};

TEST_F(ScheduleExports, EveryBoardKindReachesTheTimerUnits) {
    struct Kind {
        const char* name;
        int (*init)();
    };
    const Kind kinds[] = {
        {"EC", [] { return InitTeskIoLib_EC(EC_5125_BOARD1, static_cast<GPIO_TYPE>(3)); }},
        {"mixed", [] { return InitTeskIoLib_EC(EC_5125_BOARD3, static_cast<GPIO_TYPE>(3)); }},
        {"SIO", [] { return InitTeskIoLib_SIO(static_cast<HWMONITOR_TYPE>(0), static_cast<GPIO_TYPE>(0)); }},
    };
    int hour = 1;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(k.init(), 1);
        // Gives the kinds the hours 2, 3 and 4, so a line left by the previous kind cannot satisfy
        // the check.
        ++hour;
        ASSERT_EQ(SetDevicePowerSchedule(2, 2, 0, 0, hour, 15, 0, false), 1);
        EXPECT_EQ(calendarLines("brivanta-shutdown.timer"),
                  std::vector<std::string>{"OnCalendar=*-*-* " + std::to_string(hour) + ":15:0"});
        int v[6] = {};
        ASSERT_EQ(GetDevicePowerSchedule(2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 1);
        EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{2, 0, 0, hour, 15, 0}));

        // Monday at 6:00 is the only active day; the pairs of -1 are days off.
        ASSERT_EQ(SetDevicePowerScheduleFullWeek(4, true, 6, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, false),
                  1);
        bool on = false;
        int w[14] = {};
        ASSERT_EQ(GetDevicePowerScheduleFullWeek(4, &on, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8],
                                                 &w[9], &w[10], &w[11], &w[12], &w[13]),
                  1);
        EXPECT_TRUE(on);
        // Checks hour and minute in one number: 6 * 100 + 0 = 600.
        EXPECT_EQ(w[0] * 100 + w[1], 600);
        // While the full week of a type is on, a single schedule of that type is refused with -4.
        EXPECT_EQ(SetDevicePowerSchedule(4, 2, 0, 0, 1, 0, 0, false), -4);
        // Switched off again, so that the week the next kind reads back is one it switched on
        // itself.
        ASSERT_EQ(SetDevicePowerScheduleFullWeek(4, false, 6, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, false),
                  1);
        UninitTeskIoLib();
    }
}

TEST_F(ScheduleExports, SleepSupportNeedsNoController) {
    bool supported = false;
    // No init call comes before this, so the answer cannot depend on a chosen back-end.
    EXPECT_EQ(GetDeviceSleepSupport(&supported), 1);
    EXPECT_TRUE(supported);
    EXPECT_EQ(GetDeviceSleepSupport(nullptr), -1);
}

}  // namespace
