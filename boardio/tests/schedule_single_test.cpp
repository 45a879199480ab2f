/*
 * Checks the single schedules for shutdown, suspend and restart, types 2 to 4, which are kept as
 * OnCalendar lines in one systemd timer unit per type. A set first asks whether the type's
 * full-week timer is enabled, then takes its own timer down if it was enabled, rewrites the
 * calendar lines, reloads systemd and starts the timer again. The tests compare the unit file, the
 * enabled and active state, the recorded systemctl calls and what a read gives back. The emulated
 * clock matters too, because a one-time schedule is stored as a date.
 */
#include <gtest/gtest.h>

#include "schedule/power_schedule.h"
#include "schedule_fixture.h"

namespace {

using namespace powerscheduletask;
using scheduletest::Calls;
using scheduletest::ScheduleTest;

// The -9 defaults match no expected row, so a field that the read leaves unwritten makes the
// comparison fail.
struct Readback {
    int freq = -9, date = -9, dow = -9, hour = -9, minute = -9, second = -9;
    bool operator==(const Readback&) const = default;
};

Readback Get(int type, int* result) {
    Readback r;
    *result = PowerScheduleGet(type, &r.freq, &r.date, &r.dow, &r.hour, &r.minute, &r.second);
    return r;
}

// What comes back is listed apart from what was set, because fields that the frequency does not
// use are read back as 0.
struct RoundTrip {
    int freq, date, dow, hour, minute, second;
    const char* calendar;  // the unit's line after the set
    Readback back;
};

class SingleSchedule : public ScheduleTest {};

// One-time schedules become dates: with the clock on 2026-03-11, 7:05 has passed and moves to the
// 12th, while 22:30:15 is still ahead and stays on the 11th. Weekdays 0 and 7 both give Sun and
// both read back as 0. Numbers are written without padding, as in 7:5:0.
TEST_F(SingleSchedule, EachTimerTypeAndFrequencyRoundTripsThroughItsUnit) {
    const RoundTrip cases[] = {
        {1, 9, 4, 7, 5, 0, "OnCalendar=2026-03-12 7:5:0", {1, 0, 0, 7, 5, 0}},
        {1, 0, 0, 22, 30, 15, "OnCalendar=2026-03-11 22:30:15", {1, 0, 0, 22, 30, 15}},
        {2, 3, 3, 22, 30, 0, "OnCalendar=*-*-* 22:30:0", {2, 0, 0, 22, 30, 0}},
        {3, 12, 5, 18, 0, 0, "OnCalendar=Fri *-*-* 18:0:0", {3, 0, 5, 18, 0, 0}},
        {3, 0, 0, 6, 1, 2, "OnCalendar=Sun *-*-* 6:1:2", {3, 0, 0, 6, 1, 2}},
        {3, 0, 7, 6, 1, 2, "OnCalendar=Sun *-*-* 6:1:2", {3, 0, 0, 6, 1, 2}},
        {4, 15, 2, 3, 0, 0, "OnCalendar=*-*-15 3:0:0", {4, 15, 0, 3, 0, 0}},
    };
    const std::pair<int, const char*> types[] = {
        {2, "brivanta-shutdown.timer"}, {3, "brivanta-suspend.timer"}, {4, "brivanta-restart.timer"}};
    // The rows run on one board without a reset, so from the second row on each set replaces the
    // line of a timer that is already enabled.
    for (auto [type, unit] : types) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(unit) + " " + c.calendar);
            ASSERT_EQ(PowerScheduleSet(type, c.freq, c.date, c.dow, c.hour, c.minute, c.second, false), 1);
            EXPECT_EQ(calendarLines(unit), std::vector<std::string>{c.calendar});
            EXPECT_TRUE(enabled(unit));
            EXPECT_TRUE(active(unit));
            int result = 0;
            EXPECT_EQ(Get(type, &result), c.back);
            EXPECT_EQ(result, 1);
        }
        // Off: stopped and disabled; its lines stay; read back as all zero.
        ASSERT_EQ(PowerScheduleSet(type, 0, 0, 0, 0, 0, 0, false), 1);
        EXPECT_FALSE(enabled(unit));
        EXPECT_FALSE(active(unit));
        // The monthly line of the last row survives switching off. The zeros read back below
        // therefore come from the timer being disabled, not from an empty file.
        EXPECT_EQ(calendarLines(unit), std::vector<std::string>{"OnCalendar=*-*-15 3:0:0"});
        int result = 0;
        EXPECT_EQ(Get(type, &result), (Readback{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(result, 1);
    }
}

// The order carries the meaning: the week's lock is asked before anything changes, and
// daemon-reload falls between rewriting the file and enabling, since systemd would otherwise go on
// with the lines it had loaded.
TEST_F(SingleSchedule, SystemctlIsAskedInTheOrderOfASet) {
    const char* unit = "brivanta-shutdown.timer";
    const char* week = "brivanta-shutdownfullweek.timer";
    takeToolCalls();
    ASSERT_EQ(PowerScheduleSet(2, 2, 0, 0, 22, 0, 0, false), 1);
    // The unit was off, so its own is-enabled answer lets the set skip stop and disable.
    EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", week},
                                      {"systemctl", "is-enabled", unit},
                                      {"systemctl", "status", unit},
                                      {"systemctl", "daemon-reload"},
                                      {"systemctl", "enable", unit},
                                      {"systemctl", "start", unit}}));
    // Set again while enabled: stopped and disabled before the file changes.
    ASSERT_EQ(PowerScheduleSet(2, 2, 0, 0, 23, 0, 0, false), 1);
    EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", week},
                                      {"systemctl", "is-enabled", unit},
                                      {"systemctl", "stop", unit},
                                      {"systemctl", "disable", unit},
                                      {"systemctl", "status", unit},
                                      {"systemctl", "daemon-reload"},
                                      {"systemctl", "enable", unit},
                                      {"systemctl", "start", unit}}));
    ASSERT_EQ(PowerScheduleSet(2, 0, 0, 0, 0, 0, 0, false), 1);
    // Switching off does not change the file, so neither status nor daemon-reload is asked for.
    EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", week},
                                      {"systemctl", "is-enabled", unit},
                                      {"systemctl", "stop", unit},
                                      {"systemctl", "disable", unit}}));
    // Off while off: only the query.
    ASSERT_EQ(PowerScheduleSet(2, 0, 0, 0, 0, 0, 0, false), 1);
    EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", week}, {"systemctl", "is-enabled", unit}}));
}

TEST_F(SingleSchedule, ASingleTimeTakesTodayUntilItHasPassed) {
    struct Case {
        int hour, minute, second;
        const char* line;
    };
    // A time equal to now still counts as today; one second later, at 7:05:01, it moves to
    // tomorrow.
    const Case cases[] = {
        {9, 0, 0, "OnCalendar=2026-03-12 7:5:0"},  // passed: tomorrow
        {6, 0, 0, "OnCalendar=2026-03-11 7:5:0"},  // ahead: today
        {7, 5, 0, "OnCalendar=2026-03-11 7:5:0"},  // now exactly: today
        {7, 5, 1, "OnCalendar=2026-03-12 7:5:0"},
    };
    for (const auto& c : cases) {
        At(2026, 3, 11, c.hour, c.minute, c.second);
        ASSERT_EQ(PowerScheduleSet(4, 1, 0, 0, 7, 5, 0, false), 1);
        EXPECT_EQ(calendarLines("brivanta-restart.timer"), std::vector<std::string>{c.line});
    }
    // Month and year ends roll over.
    At(2026, 12, 31, 23, 0, 0);
    ASSERT_EQ(PowerScheduleSet(4, 1, 0, 0, 7, 5, 0, false), 1);
    // Tomorrow of 31 December must carry through day, month and year, giving 2027-01-01.
    EXPECT_EQ(calendarLines("brivanta-restart.timer"), std::vector<std::string>{"OnCalendar=2027-01-01 7:5:0"});
}

TEST_F(SingleSchedule, DaylightSavingTimeDoesNotShiftASingleTime) {
    board().setTimeZone(scheduletest::kCentralEurope);
    struct Case {
        int month, day;
        int hour, minute;  // now
        const char* line;  // for 7:05:00
    };
    // The times lie on both sides of 7:05, so an hour's error either way shows. Read an hour
    // early, 7:30 would be 6:30 and wrongly give today; read an hour late, 7:00 would be 8:00 and
    // wrongly give tomorrow.
    const Case cases[] = {
        {7, 15, 7, 30, "OnCalendar=2026-07-16 7:5:0"},  // summer, passed
        {7, 15, 7, 0, "OnCalendar=2026-07-15 7:5:0"},   // summer, ahead
        {1, 14, 7, 30, "OnCalendar=2026-01-15 7:5:0"},  // winter, passed
        {1, 14, 7, 0, "OnCalendar=2026-01-14 7:5:0"},   // winter, ahead
    };
    for (const auto& c : cases) {
        At(2026, c.month, c.day, c.hour, c.minute, 0);
        ASSERT_EQ(PowerScheduleSet(2, 1, 0, 0, 7, 5, 0, false), 1);
        EXPECT_EQ(calendarLines("brivanta-shutdown.timer"), std::vector<std::string>{c.line}) << c.month;
    }
    // The day the clocks go back has 25 hours: tomorrow is still the next date.
    At(2026, 10, 25, 0, 30, 0);
    ASSERT_EQ(PowerScheduleSet(2, 1, 0, 0, 0, 10, 0, false), 1);
    EXPECT_EQ(calendarLines("brivanta-shutdown.timer"), std::vector<std::string>{"OnCalendar=2026-10-26 0:10:0"});
}

TEST_F(SingleSchedule, AWeekdayWithoutADayNameIsRefusedAndNothingChanges) {
    const char* unit = "brivanta-shutdown.timer";
    ASSERT_EQ(PowerScheduleSet(2, 2, 0, 0, 22, 0, 0, false), 1);
    // The timer types accept 0 to 7, so 8 and -1 are the nearest values outside; the huge one must
    // not be used to look up a day name.
    for (int dow : {8, -1, 1000000}) {
        takeToolCalls();
        EXPECT_EQ(PowerScheduleSet(2, 3, 0, dow, 18, 0, 0, false), -1) << dow;
        // The week query is the sole call, so the weekday is checked before the running timer is
        // stopped. A later check would leave the old schedule switched off.
        EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", "brivanta-shutdownfullweek.timer"}}));
        EXPECT_EQ(calendarLines(unit), std::vector<std::string>{"OnCalendar=*-*-* 22:0:0"});
        EXPECT_TRUE(enabled(unit));
    }
}

TEST_F(SingleSchedule, AnUnknownFrequencyIsRefusedAndTheScheduleKept) {
    const char* unit = "brivanta-restart.timer";
    ASSERT_EQ(PowerScheduleSet(4, 2, 0, 0, 1, 0, 0, false), 1);
    std::string before = unitFile(unit);
    // 0 to 4 are the known frequencies, and these are their neighbours on both sides.
    for (int freq : {5, -1}) {
        takeToolCalls();
        EXPECT_EQ(PowerScheduleSet(4, freq, 0, 0, 1, 0, 0, false), -1) << freq;
        EXPECT_EQ(takeToolCalls(), (Calls{{"systemctl", "is-enabled", "brivanta-restartfullweek.timer"}}));
        EXPECT_TRUE(enabled(unit));
        EXPECT_TRUE(active(unit));
        // The whole file is compared, not just its calendar lines, to show that a refusal does not
        // rewrite it.
        EXPECT_EQ(unitFile(unit), before);
    }
}

TEST_F(SingleSchedule, TypesOutsideOneToFourFail) {
    int freq = 7, date = 7, dow = 7, hour = 7, minute = 7, second = 7;
    for (int type : {0, 5, -1}) {
        EXPECT_EQ(PowerScheduleSet(type, 2, 0, 0, 1, 0, 0, false), 0);
        EXPECT_EQ(PowerScheduleGet(type, &freq, &date, &dow, &hour, &minute, &second), 0);
    }
    // Six fields of 7 add up to 42, so the sum shows that the failed reads left them unchanged.
    EXPECT_EQ(freq + date + dow + hour + minute + second, 42);
}

TEST_F(SingleSchedule, SleepNeedsDeepSuspendToRam) {
    int v[6] = {};
    // The brackets mark the selected suspend mode. With s2idle alone the answer is -2, not
    // supported; with the file missing it is 0, a failure to find out.
    board().writeFile("/sys/power/mem_sleep", "[s2idle]\n");
    EXPECT_EQ(PowerScheduleSet(3, 2, 0, 0, 1, 0, 0, false), -2);
    EXPECT_EQ(PowerScheduleGet(3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), -2);
    board().remove("/sys/power/mem_sleep");
    EXPECT_EQ(PowerScheduleSet(3, 2, 0, 0, 1, 0, 0, false), 0);
    bool supported = true;
    EXPECT_EQ(PowerScheduleGetSleepSupport(&supported), 0);
    EXPECT_TRUE(supported);  // untouched
    // A second line holds [deep], so the search must not stop at the first. That it is found at
    // all shows that the earlier -2 and 0 were not remembered, unlike the success below.
    board().writeFile("/sys/power/mem_sleep", "s2idle\n[deep]\n");
    EXPECT_EQ(PowerScheduleGetSleepSupport(&supported), 1);
    EXPECT_TRUE(supported);
    // Once found, the file is not read again.
    board().remove("/sys/power/mem_sleep");
    EXPECT_EQ(PowerScheduleSet(3, 2, 0, 0, 1, 0, 0, false), 1);
}

TEST_F(SingleSchedule, AnEnabledFullWeekLocksTheSingleScheduleOfItsType) {
    turnOn("brivanta-suspendfullweek.timer");
    std::string before = unitFile("brivanta-suspend.timer");
    takeToolCalls();
    EXPECT_EQ(PowerScheduleSet(3, 2, 0, 0, 1, 0, 0, false), -4);
    EXPECT_EQ(unitFile("brivanta-suspend.timer"), before);
    EXPECT_FALSE(enabled("brivanta-suspend.timer"));
    // Six different values, so an output that is overwritten or swapped would show. While the week
    // holds the lock the read returns 1 but fills in nothing, so 1 alone does not mean the outputs
    // are set.
    int v[6] = {11, 12, 13, 14, 15, 16};
    EXPECT_EQ(PowerScheduleGet(3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 1);
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{11, 12, 13, 14, 15, 16}));
    // Other types are free.
    EXPECT_EQ(PowerScheduleSet(2, 2, 0, 0, 1, 0, 0, false), 1);
    // An enabled full-week unit whose file cannot be read fails the check.
    turnOn("brivanta-restartfullweek.timer");
    board().writeFile("/lib/systemd/system/brivanta-restartfullweek.timer",
                      "[Unit]\n[Install]\nWantedBy=timers.target\n");
    // The result is 0 and not -4: the lock could not be confirmed, and the set does not go ahead
    // on a guess.
    EXPECT_EQ(PowerScheduleSet(4, 2, 0, 0, 1, 0, 0, false), 0);
}

TEST_F(SingleSchedule, OnlyTheCalendarLinesOfTheUnitChange) {
    const char* unit = "brivanta-shutdown.timer";
    const std::string path = "/lib/systemd/system/brivanta-shutdown.timer";
    // Has two calendar lines, one of them indented, and no newline at the end. Both lines become
    // the new one, the indent goes, and the last line gains a newline.
    board().writeFile(path,
                      "[Unit]\nDescription=x\n\n[Timer]\nOnCalendar=a\nPersistent=false\n  OnCalendar=b\n"
                      "[Install]\nWantedBy=timers.target",
                      0640);
    ASSERT_EQ(PowerScheduleSet(2, 2, 0, 0, 5, 6, 7, false), 1);
    EXPECT_EQ(unitFile(unit),
              "[Unit]\nDescription=x\n\n[Timer]\nOnCalendar=*-*-* 5:6:7\nPersistent=false\nOnCalendar=*-*-* 5:6:7\n"
              "[Install]\nWantedBy=timers.target\n");
    auto mapped = board().map(path);
    // The file is replaced by a new one, so its mode has to be carried over; 0640 is chosen to
    // differ from the usual 0644.
    EXPECT_EQ(std::filesystem::status(*mapped).permissions(), static_cast<std::filesystem::perms>(0640));
    EXPECT_FALSE(board().exists(path + "_bak"));
    // The rename is done in place: no `mv`.
    for (const auto& call : board().toolCalls()) EXPECT_NE(call[0], "mv");

    // Without any schedule line the file is copied as it is, and the unit runs.
    board().writeFile(path, "[Timer]\n[Install]\nWantedBy=timers.target\n");
    // Disabled beforehand, so that finding it enabled and active below is the work of this set.
    emu::systemd::setEnabled(board(), unit, false);
    ASSERT_EQ(PowerScheduleSet(2, 2, 0, 0, 5, 6, 7, false), 1);
    EXPECT_EQ(unitFile(unit), "[Timer]\n[Install]\nWantedBy=timers.target\n");
    EXPECT_TRUE(enabled(unit));
    EXPECT_TRUE(active(unit));
}

TEST_F(SingleSchedule, AUnitThatCannotBeWrittenStaysAsItWas) {
    const char* unit = "brivanta-shutdown.timer";
    ASSERT_EQ(PowerScheduleSet(2, 2, 0, 0, 1, 0, 0, false), 1);
    std::string before = unitFile(unit);
    // A directory at the path of the working copy keeps that file from being created, so the write
    // fails before the real unit is replaced.
    board().mkdirs("/lib/systemd/system/brivanta-shutdown.timer_bak");
    EXPECT_EQ(PowerScheduleSet(2, 2, 0, 0, 9, 0, 0, false), 0);
    EXPECT_EQ(unitFile(unit), before);
    // It was enabled: it is left stopped and disabled.
    EXPECT_FALSE(enabled(unit));
    EXPECT_FALSE(active(unit));
}

// A systemctl step that runs but fails leaves the unit other than asked:
// the set reports it, whichever step it was.
TEST_F(SingleSchedule, ASystemctlStepThatFailsFailsTheSet) {
    // Each failing step ends the set, so the state left behind depends on how far it came.
    const char* unit = "brivanta-shutdown.timer";
    struct Case {
        const char* verb;
        int freq;
        bool enabledAfter;
    };
    // When enable fails, the old timer has already been disabled, so it stays off. When start
    // fails, enable has already worked. A failing stop or disable leaves the timer enabled,
    // whether the set was replacing the schedule or switching it off.
    const Case cases[] = {
        {"enable", 2, false}, {"start", 2, true}, {"stop", 2, true}, {"disable", 2, true},
        {"stop", 0, true},    {"disable", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " freq " + std::to_string(c.freq));
        // Every row starts from an enabled timer, as stop and disable are not asked for on one
        // that is off.
        turnOn(unit);
        emu::systemd::setVerbFails(board(), unit, c.verb, true);
        EXPECT_EQ(PowerScheduleSet(2, c.freq, 0, 0, 22, 0, 0, false), 0);
        EXPECT_EQ(enabled(unit), c.enabledAfter);
        emu::systemd::setVerbFails(board(), unit, c.verb, false);
    }
    // With the faults lifted the same unit switches off normally, so a failed step does not block
    // later sets.
    EXPECT_EQ(PowerScheduleSet(2, 0, 0, 0, 0, 0, 0, false), 1);
    EXPECT_FALSE(enabled(unit));
}

TEST_F(SingleSchedule, AUnitSystemdDoesNotKnow) {
    board().remove("/lib/systemd/system/brivanta-restart.timer");
    EXPECT_EQ(PowerScheduleSet(4, 2, 0, 0, 1, 0, 0, false), 0);
    int result = 0;
    // A unit that is not there is not enabled, and that reads as "off" with result 1. The set
    // fails while the read succeeds.
    EXPECT_EQ(Get(4, &result), (Readback{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(result, 1);
}

}  // namespace
