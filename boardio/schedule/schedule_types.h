// The power schedule's record and tables, shared by the single, full-week
// and Kyb-EC schedules.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#if __has_include("boardio/boardio.h")
#include "boardio/boardio.h"
#else
// One schedule entry, in this field order on every interface.
struct PWSCHEDULE_DATA {
    int32_t freq;  // 0 disabled, 1 single, 2 daily, 3 weekly, 4 monthly
    int32_t date;  // day of the month (monthly)
    int32_t dow;   // day of the week (weekly), 0 Sunday
    int32_t hour;
    int32_t minute;
    int32_t second;
};
#endif

namespace powerscheduletask {

enum ScheduleType { kTypePowerOn = 1, kTypeShutdown = 2, kTypeSleep = 3, kTypeRestart = 4 };
enum ScheduleFreq { kFreqDisabled = 0, kFreqSingle = 1, kFreqDaily = 2, kFreqWeekly = 3, kFreqMonthly = 4 };

// A full-week table as read from a unit: the active days, in file order.
using FullWeekList = std::vector<PWSCHEDULE_DATA>;
// A full-week table indexed by weekday, 0 Sunday to 6 Saturday.
using FullWeekTable = std::array<PWSCHEDULE_DATA, 7>;
// Seven (hour, minute) pairs as callers pass them: Monday first, Sunday last.
using WeekPairs = std::array<int, 14>;

// Days off everywhere ({0, 0, dow, 0, 0, 0}).
FullWeekTable EmptyWeek();
// The table of the caller's pairs: a pair holding -1 is a day off.
FullWeekTable WeekFromPairs(const WeekPairs& pairs);

}  // namespace powerscheduletask
