// Power schedule, single and full week.
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

// The six outputs are all `int*` and are handed on in the same order, so a swapped pair would
// compile and put, say, the minute into the hour. Nothing is checked here: a null output is left
// to the manager, which answers -1.
int _GetDevicePowerSchedule(void* handle, int type, int* freq, int* date, int* dow, int* hour, int* minute,
                            int* second) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetDevicePowerSchedule(type, freq, date, dow, hour, minute, second);
    });
}

// `freq` takes the mode number, not a count or an interval: 3 is weekly and 4 monthly.
int _SetDevicePowerSchedule(void* handle, int type, int freq, int date, int dow, int hour, int minute, int second,
                            bool startWhenAvailable) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.SetDevicePowerSchedule(type, freq, date, dow, hour, minute, second, startWhenAvailable);
    });
}

// One `switchOn` covers the whole week, while each day has its own hour and minute. The week
// starts on Monday here, unlike the weekly mode of the single schedule, where 0 and 7 both mean
// Sunday.
int _GetDevicePowerScheduleFullWeek(void* handle, int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                    int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                    int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                    int* sunMinute) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute,
                                                sunHour, sunMinute);
    });
}

// A day runs only when both its numbers are set: `monHour` 7 with `monMinute` -1 leaves Monday
// off. `startWhenAvailable` comes last, after the fourteen times; bool and int convert to each
// other silently, so the compiler won't catch a misplaced argument.
int _SetDevicePowerScheduleFullWeek(void* handle, int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                    int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour,
                                    int friMinute, int satHour, int satMinute, int sunHour, int sunMinute,
                                    bool startWhenAvailable) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.SetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute,
                                                sunHour, sunMinute, startWhenAvailable);
    });
}
