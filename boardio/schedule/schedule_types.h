// The power schedule's record and tables, shared by the single, full-week
// and Kyb-EC schedules.
#pragma once

#include <array>
#include <vector>

#include "boardio/boardio.h"  // PWSCHEDULE_DATA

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
