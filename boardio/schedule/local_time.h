// Wall-clock helpers of the schedule. Conversions leave the daylight-saving
// flag to the C library (tm_isdst = -1), so a time of day means the same
// wall-clock time in summer and in winter.
#pragma once

#include <ctime>
#include <string>

namespace powerscheduletask {

// The board's current time (platform clock), in whole seconds.
time_t NowSeconds();
tm LocalTime(time_t t);
// The moment of a local broken-down time; tm_isdst is left to the library
// and out-of-range fields are normalised (day 32 is the next month's first).
time_t LocalMoment(tm broken);
// The local calendar date `days` days after t's date, at hour:minute:second.
tm LocalDayAt(time_t t, int days, int hour, int minute, int second);

}  // namespace powerscheduletask
