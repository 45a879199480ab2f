/*
 * Builds weekday-indexed full-week tables, where a day the caller leaves out keeps the disabled
 * entry from EmptyWeek.
 */
#include "schedule/schedule_types.h"

namespace powerscheduletask {

FullWeekTable EmptyWeek() {
    FullWeekTable week{};
    for (int d = 0; d < 7; ++d) week[d] = {kFreqDisabled, 0, d, 0, 0, 0};
    return week;
}

FullWeekTable WeekFromPairs(const WeekPairs& pairs) {
    FullWeekTable week = EmptyWeek();
    for (int i = 0; i < 7; ++i) {
        int hour = pairs[2 * i];
        int minute = pairs[2 * i + 1];
        if (hour == -1 || minute == -1) continue;
        // Pair 0 (Monday) lands at index 1, and pair 6 (Sunday) wraps to index 0.
        int dow = (i + 1) % 7;  // the pairs start on Monday
        week[dow] = {kFreqWeekly, 0, dow, hour, minute, 0};
    }
    return week;
}

}  // namespace powerscheduletask
