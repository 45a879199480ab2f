// Power-on: the firmware's RTC wake options, single and full week.
#include <gtest/gtest.h>

#include "emu/wmi_device.h"
#include "schedule/power_schedule.h"
#include "schedule_fixture.h"

namespace {

using namespace powerscheduletask;
using scheduletest::Calls;
using scheduletest::ScheduleTest;
namespace fw = emu::fwsetup;

constexpr int X = -1;
// takeOptionWrites() matches this path exactly, so calls to other tools, such as systemctl, are
// left out of its list.
constexpr const char* kTool = "/usr/lib/Brivanta/LTeskIotSetupMod";

// Adds no WMI device, so power-on goes through the firmware-setup tool, and the tests compare the
// option writes it was asked for with the values stored on the board.
class PowerOn : public ScheduleTest {
protected:
    // The option writes among the tool calls since the last look: (option, value).
    std::vector<std::pair<std::string, std::string>> takeOptionWrites() const {
        std::vector<std::pair<std::string, std::string>> out;
        // Takes the whole record of tool calls, not just the option writes. Calls that are
        // filtered out are gone too, so a test cannot look for them afterwards.
        for (const auto& c : takeToolCalls())
            if (c.size() >= 4 && c[0] == kTool && c[1] == "SetOptionData") out.emplace_back(c[2], c[3]);
        return out;
    }
    // A missing option reads as -99, which no test expects, so it fails the comparison instead of
    // passing for a real 0.
    long long opt(const char* name) const { return fw::optionValue(board(), name).value_or(-99); }
    // Stores the options directly rather than through PowerScheduleSet, so a test can start from a
    // state that a set would refuse, such as mode 7.
    void setWake(int mode, int day, int date, int hour, int minute, int second) const {
        fw::setOption(board(), "RtcWakeMode", mode);
        fw::setOption(board(), "RtcWakeDay", day);
        fw::setOption(board(), "FixedTimeDay", date);
        fw::setOption(board(), "FixedTimeHour", hour);
        fw::setOption(board(), "FixedTimeMin", minute);
        fw::setOption(board(), "FixedTimeSec", second);
    }
};

using Writes = std::vector<std::pair<std::string, std::string>>;

// The mode is written first, then the weekday or date if the frequency has one, then hour, minute
// and second. Here the mode equals the frequency, unlike in the Kyb-EC requests.
TEST_F(PowerOn, EachModeWritesItsOptionsInOrderAndReadsBack) {
    struct Case {
        int freq, date, dow, hour, minute, second;
        Writes writes;
        std::array<int, 6> back;
    };
    // Fields a frequency does not use carry values on purpose: the first row passes date 9 and
    // weekday 4, writes neither and reads both back as 0. The last row writes the mode alone; hour
    // 3 is still stored from the monthly row, yet the read gives 0.
    const Case cases[] = {
        {1,
         9,
         4,
         7,
         5,
         1,
         {{"RtcWakeMode", "1"}, {"FixedTimeHour", "7"}, {"FixedTimeMin", "5"}, {"FixedTimeSec", "1"}},
         {1, 0, 0, 7, 5, 1}},
        {2,
         9,
         4,
         22,
         30,
         0,
         {{"RtcWakeMode", "2"}, {"FixedTimeHour", "22"}, {"FixedTimeMin", "30"}, {"FixedTimeSec", "0"}},
         {2, 0, 0, 22, 30, 0}},
        {3,
         9,
         5,
         18,
         0,
         0,
         {{"RtcWakeMode", "3"},
          {"RtcWakeDay", "5"},
          {"FixedTimeHour", "18"},
          {"FixedTimeMin", "0"},
          {"FixedTimeSec", "0"}},
         {3, 0, 5, 18, 0, 0}},
        {4,
         15,
         5,
         3,
         0,
         0,
         {{"RtcWakeMode", "4"},
          {"FixedTimeDay", "15"},
          {"FixedTimeHour", "3"},
          {"FixedTimeMin", "0"},
          {"FixedTimeSec", "0"}},
         {4, 15, 0, 3, 0, 0}},
        {0, 1, 2, 3, 4, 5, {{"RtcWakeMode", "0"}}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Discards the calls of the previous round, including those of its read, so the comparison
        // covers this set alone.
        takeToolCalls();
        ASSERT_EQ(PowerScheduleSet(1, c.freq, c.date, c.dow, c.hour, c.minute, c.second, false), 1);
        EXPECT_EQ(takeOptionWrites(), c.writes) << c.freq;
        std::array<int, 6> v{};
        ASSERT_EQ(PowerScheduleGet(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 1);
        EXPECT_EQ(v, c.back) << c.freq;
    }
}

TEST_F(PowerOn, RefusedValuesWriteNothing) {
    takeToolCalls();
    EXPECT_EQ(PowerScheduleSet(1, 5, 0, 0, 1, 0, 0, false), -1);
    EXPECT_EQ(PowerScheduleSet(1, -1, 0, 0, 1, 0, 0, false), -1);
    // Weekday 7 is refused here, while the timer types take it as another Sunday.
    for (int dow : {7, -1, 64}) EXPECT_EQ(PowerScheduleSet(1, 3, 0, dow, 1, 0, 0, false), -1) << dow;
    EXPECT_EQ(takeOptionWrites(), Writes{});
}

TEST_F(PowerOn, AFailedOptionStopsTheWrites) {
    // Makes one option in the middle of the sequence fail, so there are writes both before and
    // after it to look at.
    fw::injectFailure(board(), fw::Failure::NonZeroExit, "FixedTimeMin");
    takeToolCalls();
    EXPECT_EQ(PowerScheduleSet(1, 2, 0, 0, 6, 30, 0, false), 0);
    // The failing minute was still attempted and is on record; the second was not tried. No
    // further write puts mode or hour back, so a failed set can leave the options partly changed.
    EXPECT_EQ(takeOptionWrites(), (Writes{{"RtcWakeMode", "2"}, {"FixedTimeHour", "6"}, {"FixedTimeMin", "30"}}));
    int v[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(PowerScheduleGet(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    // The 9 shows that a failed read does not hand out the part it had already read.
    EXPECT_EQ(v[0], 9);
}

TEST_F(PowerOn, AnUnknownStoredModeReadsAsFailure) {
    // Mode 7 is outside the 0 to 4 that a set writes. Reading it must fail rather than report some
    // frequency or "off".
    setWake(7, 1, 1, 1, 1, 1);
    int v[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(PowerScheduleGet(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(v[0], 9);
}

TEST_F(PowerOn, WithoutTheBridgeThereIsNoPowerOn) {
    // Takes the firmware-setup way to power-on from the board, and the unlock after it makes the
    // change count. With no WMI node either, the five calls below answer -2.
    fw::injectFailure(board(), fw::Failure::NoMarker);
    unlockFirmware();
    int v[6] = {};
    bool on = false;
    int w[14] = {};
    EXPECT_EQ(PowerScheduleSet(1, 2, 0, 0, 6, 0, 0, false), -2);
    EXPECT_EQ(PowerScheduleGet(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), -2);
    EXPECT_EQ(PowerScheduleSetFullWeek(1, true, 1, 0, X, X, X, X, X, X, X, X, X, X, X, X, false), -2);
    EXPECT_EQ(PowerScheduleGetFullWeek(1, &on, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8], &w[9],
                                       &w[10], &w[11], &w[12], &w[13]),
              -2);
    EXPECT_EQ(UpdateDeviceBootUpFullWeekToWmi(), -2);
    // The refusal comes before the timer unit is touched, so no week is left enabled that could
    // not wake the board.
    EXPECT_FALSE(enabled("brivanta-bootupfullweek.timer"));
    // The WMI driver node alone is enough.
    emu::wmi::addDevice(board());
    unlockFirmware();
    // Cleared after the unlock and not before: support was then granted on the node alone, while
    // the marker was still missing.
    fw::clearFailures(board());
    EXPECT_EQ(PowerScheduleSet(1, 2, 0, 0, 6, 0, 0, false), 1);
}

TEST_F(PowerOn, TheFullWeekWakesOnTheNextActiveDay) {
    At(2026, 3, 15, 12, 0, 0);  // a Sunday
    // A daily wake is set first so that there is a single schedule for the week to replace.
    ASSERT_EQ(PowerScheduleSet(1, 2, 0, 0, 5, 0, 0, false), 1);
    takeToolCalls();
    ASSERT_EQ(PowerScheduleSetFullWeek(1, true, 7, 30, X, X, X, X, X, X, X, X, X, X, X, X, false), 1);
    EXPECT_EQ(calendarLines("brivanta-bootupfullweek.timer"),
              (std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0", "OnCalendar=Mon *-*-* 7:30:0"}));
    EXPECT_TRUE(enabled("brivanta-bootupfullweek.timer"));
    // The single wake goes off first, then the week's next boot-up is set.
    EXPECT_EQ(takeOptionWrites(), (Writes{{"RtcWakeMode", "0"},
                                          {"RtcWakeMode", "3"},
                                          {"RtcWakeDay", "1"},
                                          {"FixedTimeHour", "7"},
                                          {"FixedTimeMin", "30"},
                                          {"FixedTimeSec", "0"}}));
    EXPECT_TRUE(logHas("[IO/Schedule] : CalcNextBootUp Get WmiDow:1, WmiHour:7, WmiMinute:30"));
    // The single power-on schedule is locked meanwhile.
    EXPECT_EQ(PowerScheduleSet(1, 2, 0, 0, 5, 0, 0, false), -4);
    bool on = false;
    int w[14] = {};
    ASSERT_EQ(PowerScheduleGetFullWeek(1, &on, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8], &w[9],
                                       &w[10], &w[11], &w[12], &w[13]),
              1);
    EXPECT_TRUE(on);
    // The first pair is Monday, so 7 * 100 + 30 = 730 checks hour and minute in one comparison.
    EXPECT_EQ(w[0] * 100 + w[1], 730);
}

TEST_F(PowerOn, AWeekWithoutActiveDaysSwitchesTheWakeOff) {
    // Wednesday has hour 8 but no minute. Half a time does not make a day active, so the file
    // keeps just the 1970 line and the wake is switched off.
    ASSERT_EQ(PowerScheduleSetFullWeek(1, true, X, X, X, X, 8, X, X, X, X, X, X, X, X, X, false), 1);
    EXPECT_EQ(calendarLines("brivanta-bootupfullweek.timer"), std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0"});
    EXPECT_EQ(opt("RtcWakeMode"), 0);
}

TEST_F(PowerOn, SwitchingTheWeekOffLeavesTheWakeOff) {
    ASSERT_EQ(PowerScheduleSetFullWeek(1, true, 7, 30, X, X, X, X, X, X, X, X, X, X, X, X, false), 1);
    // Kept to show that switching off leaves the file as it was: the Thursday 6:15 passed below
    // must not reach it.
    std::string lines = unitFile("brivanta-bootupfullweek.timer");
    takeToolCalls();
    // Whatever days are passed with the switch off.
    ASSERT_EQ(PowerScheduleSetFullWeek(1, false, X, X, X, X, X, X, 6, 15, X, X, X, X, X, X, false), 1);
    EXPECT_FALSE(enabled("brivanta-bootupfullweek.timer"));
    EXPECT_EQ(unitFile("brivanta-bootupfullweek.timer"), lines);
    // Switching off writes the mode alone; weekday and time stay stored but have no effect.
    EXPECT_EQ(takeOptionWrites(), (Writes{{"RtcWakeMode", "0"}}));
    EXPECT_EQ(opt("RtcWakeMode"), 0);
    // Off and off again: nothing is touched at all.
    ASSERT_EQ(PowerScheduleSetFullWeek(1, false, 1, 1, X, X, X, X, X, X, X, X, X, X, X, X, false), 1);
    EXPECT_EQ(takeOptionWrites(), Writes{});
}

TEST_F(PowerOn, TheBootUpUpdateMovesTheWakeOn) {
    // Monday 7:30 and Thursday 6:15; set on Wednesday 10:00.
    ASSERT_EQ(PowerScheduleSetFullWeek(1, true, 7, 30, X, X, X, X, 6, 15, X, X, X, X, X, X, false), 1);
    // From Wednesday the nearest active day is Thursday, weekday 4, although Monday comes first in
    // the argument list.
    EXPECT_EQ(opt("RtcWakeDay"), 4);
    // The board starts again on Thursday at 6:16.
    At(2026, 3, 12, 6, 16, 0);
    // At 6:16 Thursday's 6:15 is one minute past, so the search goes on over the weekend to
    // Monday, weekday 1, at 7:30.
    ASSERT_EQ(UpdateDeviceBootUpFullWeekToWmi(), 1);
    EXPECT_EQ(opt("RtcWakeMode"), 3);
    EXPECT_EQ(opt("RtcWakeDay"), 1);
    EXPECT_EQ(opt("FixedTimeHour"), 7);
    EXPECT_EQ(opt("FixedTimeMin"), 30);
    // With the week off the wake is left as it is.
    ASSERT_EQ(PowerScheduleSetFullWeek(1, false, 7, 30, X, X, X, X, 6, 15, X, X, X, X, X, X, false), 1);
    // A daily wake at 5:05:05 stands in the options while the week is off. The update must return
    // 1 without writing, or it would wipe out a single schedule at every start.
    setWake(2, 0, 0, 5, 5, 5);
    takeToolCalls();
    EXPECT_EQ(UpdateDeviceBootUpFullWeekToWmi(), 1);
    EXPECT_EQ(takeOptionWrites(), Writes{});
}

}  // namespace
