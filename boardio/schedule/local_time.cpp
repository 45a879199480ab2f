#include "schedule/local_time.h"

#include "platform/host.h"

namespace powerscheduletask {

time_t NowSeconds() { return platform::host().now(CLOCK_REALTIME).tv_sec; }

tm LocalTime(time_t t) {
    tm out{};
    localtime_r(&t, &out);
    return out;
}

time_t LocalMoment(tm broken) {
    broken.tm_isdst = -1;
    return mktime(&broken);
}

tm LocalDayAt(time_t t, int days, int hour, int minute, int second) {
    tm day = LocalTime(t);
    // Step by calendar days, not by 24 hours: a day with a daylight-saving
    // change is 23 or 25 hours long.
    day.tm_mday += days;
    day.tm_hour = 12;
    day.tm_min = 0;
    day.tm_sec = 0;
    day = LocalTime(LocalMoment(day));
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_sec = second;
    day.tm_isdst = -1;
    return day;
}

}  // namespace powerscheduletask
