/*
 * Follows the weekly power schedule from the caller's hour and minute values through the systemd
 * timer file to the systemctl calls, and back through the getter. Two helpers spread one array
 * over the long parameter lists, so a test can state a week as seven pairs. The checks look at the
 * unit's text, its enabled and started state and the recorded tool calls, all held by the
 * fixture's emulated board. Several tests set a single schedule first, because it and the full
 * week of the same type exclude each other. The last test works out the next boot time from a
 * table, without setting a schedule.
 */
#include <gtest/gtest.h>

#include "schedule/power_schedule.h"
#include "schedule_fixture.h"

namespace {

using namespace powerscheduletask;
using scheduletest::Calls;
using scheduletest::ScheduleTest;

constexpr int X = -1;  // a day off

// Monday first, as callers pass them.
int SetWeek(int type, bool on, const WeekPairs& p) {
    return PowerScheduleSetFullWeek(type, on, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                                    p[12], p[13], false);
}

int GetWeek(int type, bool* on, WeekPairs* p) {
    // The getter writes straight into the caller's array, so a refused call leaves the old values
    // there to be checked.
    auto& v = *p;
    return PowerScheduleGetFullWeek(type, on, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                                    &v[10], &v[11], &v[12], &v[13]);
}

class FullWeek : public ScheduleTest {};

TEST_F(FullWeek, DaysAreWrittenSundayFirstAndReadBackMondayFirst) {
    const char* unit = "brivanta-shutdownfullweek.timer";
    // Wednesday has only an hour and Saturday only a minute. A half-set day counts as off: it gets
    // no line and reads back as two -1 values.
    WeekPairs week = {7, 30, X, X, 8, X, 22, 5, 25, 0, X, 0, 23, 59};
    ASSERT_EQ(SetWeek(2, true, week), 1);
    // The 1970 line comes first whatever the week holds. Its date is past, so it does not fire,
    // but it keeps a schedule line in the unit when all days are off.
    EXPECT_EQ(calendarLines(unit), (std::vector<std::string>{
                                       "OnCalendar=1970-01-01 0:0:0", "OnCalendar=Sun *-*-* 23:59:0",
                                       "OnCalendar=Mon *-*-* 7:30:0", "OnCalendar=Thu *-*-* 22:5:0",
                                       "OnCalendar=Fri *-*-* 25:0:0",  // written as it is
                                   }));
    EXPECT_TRUE(enabled(unit));
    EXPECT_TRUE(active(unit));

    bool on = false;
    WeekPairs back{};
    ASSERT_EQ(GetWeek(2, &on, &back), 1);
    EXPECT_TRUE(on);
    EXPECT_EQ(back, (WeekPairs{7, 30, X, X, X, X, 22, 5, 25, 0, X, X, 23, 59}));
}

TEST_F(FullWeek, TheBlockStandsWhereTheFirstScheduleLineStood) {
    const std::string path = "/lib/systemd/system/brivanta-restartfullweek.timer";
    // Two schedule lines stand around another setting. Both are dropped, the new block takes the
    // first one's place and the other settings keep their order.
    board().writeFile(path,
                      "[Timer]\nOnCalendar=Tue *-*-* 1:0:0\nAccuracySec=1s\nOnCalendar=Wed *-*-* 1:0:0\n"
                      "[Install]\nWantedBy=timers.target\n");
    ASSERT_EQ(SetWeek(4, true, {X, X, X, X, X, X, X, X, X, X, 6, 0, X, X}), 1);
    EXPECT_EQ(unitFile("brivanta-restartfullweek.timer"),
              "[Timer]\nOnCalendar=1970-01-01 0:0:0\nOnCalendar=Sat *-*-* 6:0:0\nAccuracySec=1s\n"
              "[Install]\nWantedBy=timers.target\n");
    // All days off: only the first line stays, and the unit still runs.
    ASSERT_EQ(SetWeek(4, true, {X, X, X, X, X, X, X, X, X, X, X, X, X, X}), 1);
    EXPECT_EQ(calendarLines("brivanta-restartfullweek.timer"), std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0"});
    EXPECT_TRUE(enabled("brivanta-restartfullweek.timer"));
}

TEST_F(FullWeek, SwitchingOnTurnsTheSingleScheduleOff) {
    ASSERT_EQ(PowerScheduleSet(3, 2, 0, 0, 1, 0, 0, false), 1);
    ASSERT_TRUE(enabled("brivanta-suspend.timer"));
    // Drops the calls made by the single schedule, so the list below holds those of the week
    // alone.
    takeToolCalls();
    ASSERT_EQ(SetWeek(3, true, {1, 0, X, X, X, X, X, X, X, X, X, X, X, X}), 1);
    const char* single = "brivanta-suspend.timer";
    const char* week = "brivanta-suspendfullweek.timer";
    // The week's unit is queried before the single timer is stopped and disabled. The second query
    // finds the week off, so it needs no stop. The reload has to come before the start, or systemd
    // would run the timer with the old file's lines.
    EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", week},
                                      {"systemctl", "status", week},
                                      {"systemctl", "is-enabled", single},
                                      {"systemctl", "stop", single},
                                      {"systemctl", "disable", single},
                                      {"systemctl", "is-enabled", week},
                                      {"systemctl", "daemon-reload"},
                                      {"systemctl", "enable", week},
                                      {"systemctl", "start", week}}));
    EXPECT_FALSE(enabled(single));
    EXPECT_FALSE(active(single));
    EXPECT_TRUE(enabled(week));
}

// The week's unit is looked up before the single schedule goes off, so a
// week that cannot be set leaves the single schedule in force.
TEST_F(FullWeek, AWeekThatCannotBeSetKeepsTheSingleSchedule) {
    const std::pair<int, const char*> types[] = {{2, "shutdown"}, {3, "suspend"}, {4, "restart"}};
    for (auto [type, name] : types) {
        SCOPED_TRACE(name);
        const std::string single = std::string("brivanta-") + name + ".timer";
        ASSERT_EQ(PowerScheduleSet(type, 2, 0, 0, 1, 0, 0, false), 1);
        board().remove("/lib/systemd/system/brivanta-" + std::string(name) + "fullweek.timer");
        EXPECT_EQ(SetWeek(type, true, {1, 0, X, X, X, X, X, X, X, X, X, X, X, X}), 0);
        EXPECT_TRUE(enabled(single));
        EXPECT_TRUE(active(single));
        EXPECT_EQ(calendarLines(single), std::vector<std::string>{"OnCalendar=*-*-* 1:0:0"});
    }
}

TEST_F(FullWeek, SwitchingOffWhileOffChangesNothing) {
    ASSERT_EQ(PowerScheduleSet(2, 2, 0, 0, 1, 0, 0, false), 1);
    takeToolCalls();
    EXPECT_EQ(SetWeek(2, false, {1, 0, X, X, X, X, X, X, X, X, X, X, X, X}), 1);
    // One query is enough to see that the unit is already off. The single schedule of the same
    // type is not touched.
    EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", "brivanta-shutdownfullweek.timer"}}));
    EXPECT_TRUE(enabled("brivanta-shutdown.timer"));
}

TEST_F(FullWeek, SwitchingOffStopsTheUnitAndKeepsItsLines) {
    const char* unit = "brivanta-shutdownfullweek.timer";
    ASSERT_EQ(SetWeek(2, true, {7, 30, X, X, X, X, X, X, X, X, X, X, X, X}), 1);
    std::string before = unitFile(unit);
    // The times passed differ from those in the file, which shows that switching off ignores them.
    ASSERT_EQ(SetWeek(2, false, {9, 0, 9, 0, X, X, X, X, X, X, X, X, X, X}), 1);
    EXPECT_FALSE(enabled(unit));
    EXPECT_FALSE(active(unit));
    EXPECT_EQ(unitFile(unit), before);
    // Off reads as no day at all, and the single schedule is free again.
    bool on = true;
    WeekPairs back{};
    ASSERT_EQ(GetWeek(2, &on, &back), 1);
    EXPECT_FALSE(on);
    WeekPairs allOff;
    allOff.fill(X);
    // The file still holds Monday's line, but the getter reports days only while the unit is
    // enabled.
    EXPECT_EQ(back, allOff);
    EXPECT_EQ(PowerScheduleSet(2, 2, 0, 0, 1, 0, 0, false), 1);
}

TEST_F(FullWeek, ASystemctlStepThatFailsFailsTheSet) {
    const char* unit = "brivanta-restartfullweek.timer";
    const WeekPairs week = {1, 0, X, X, X, X, X, X, X, X, X, X, X, X};
    struct Case {
        const char* verb;
        bool on;
    };
    // "stop" belongs to switching on, because a unit that already runs is stopped before it is set
    // anew. Switching off needs "disable" to succeed.
    for (const Case& c : {Case{"enable", true}, Case{"start", true}, Case{"stop", true}, Case{"disable", false}}) {
        SCOPED_TRACE(c.verb);
        // Done in each round, since the round before may have left the unit half switched.
        turnOn(unit);
        emu::systemd::setVerbFails(board(), unit, c.verb, true);
        EXPECT_EQ(SetWeek(4, c.on, week), 0);
        emu::systemd::setVerbFails(board(), unit, c.verb, false);
    }
    EXPECT_EQ(SetWeek(4, false, week), 1);
    EXPECT_FALSE(enabled(unit));
}

TEST_F(FullWeek, TypesOutsideOneToFourAreRefused) {
    bool on = true;
    WeekPairs back;
    back.fill(5);
    // 0 and 5 lie just outside the valid range. The outputs must keep their preset values after a
    // refusal.
    for (int type : {0, 5, -3}) {
        EXPECT_EQ(SetWeek(type, true, back), -1);
        EXPECT_EQ(GetWeek(type, &on, &back), -1);
    }
    EXPECT_TRUE(on);
    EXPECT_EQ(back[13], 5);
}

TEST_F(FullWeek, SleepNeedsDeepSuspendToRam) {
    // The list lacks "deep", so type 3 is refused with -2 for setting and reading alike.
    board().writeFile("/sys/power/mem_sleep", "[s2idle]\n");
    bool on = false;
    WeekPairs back{};
    EXPECT_EQ(SetWeek(3, true, back), -2);
    EXPECT_EQ(GetWeek(3, &on, &back), -2);
    EXPECT_FALSE(enabled("brivanta-suspendfullweek.timer"));
}

struct NextBootUp {
    const char* what;
    std::vector<std::array<int, 3>> days;  // (dow, hour, minute)
    int dow, hour, minute;
};

TEST_F(FullWeek, NextBootUpIsTheFirstActiveTimeAfterNow) {
    // The fixture's clock stands at Wednesday, day 3, 10:00. A time equal to now counts as passed,
    // so 10:00 waits a week while 10:01 is still taken today. From Wednesday the search runs on
    // past Sunday, so Monday comes before Tuesday.
    const NextBootUp cases[] = {
        {"today's time passed: next week", {{3, 9, 0}}, 3, 9, 0},  {"now exactly is not taken", {{3, 10, 0}}, 3, 10, 0},
        {"tomorrow comes first", {{3, 9, 0}, {4, 8, 0}}, 4, 8, 0}, {"later today", {{3, 10, 1}, {4, 8, 0}}, 3, 10, 1},
        {"over the weekend", {{1, 6, 0}, {2, 6, 0}}, 1, 6, 0},     {"no active day", {}, -1, 77, 88},
    };
    for (const auto& c : cases) {
        FullWeekTable table = EmptyWeek();
        // The table is indexed by day of the week, and each row repeats its own day.
        for (auto [d, h, m] : c.days) table[d] = {3, 0, d, h, m, 0};
        // Unlikely presets show what gets written: with no active day only the day changes, to -1,
        // and 77 and 88 stay.
        int dow = 55, hour = 77, minute = 88;
        PowerScheduleTask().CalcNextBootUp(table, &dow, &hour, &minute);
        EXPECT_EQ((std::array<int, 3>{dow, hour, minute}), (std::array<int, 3>{c.dow, c.hour, c.minute})) << c.what;
    }
}

}  // namespace
