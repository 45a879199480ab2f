// Power schedule: slots 11 to 15.
#include "core/exports_common.h"

using namespace boardio;

BOARDIO_API int SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                                       bool startWhenAvailable) {
    // The settings are passed on without a range check here, so an hour of 25 would reach
    // PowerScheduleSet as it stands.
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return io.PowerScheduleSet(type, freq, date, dow, hour, minute, second, startWhenAvailable);
    });
}

BOARDIO_API int GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // Covers the six outputs; type is passed by value and is not judged here. A null among
        // them gives -1 before the back-end is asked, so no field is written.
        if (anyNull(freq, date, dow, hour, minute, second)) return -1;
        return io.PowerScheduleGet(type, freq, date, dow, hour, minute, second);
    });
}

// The times are fourteen ints in a row, an hour and minute pair per day from Monday to Sunday.
// Since they share one type, a swapped pair compiles silently; keep this order the same here, in
// the back-end call and in the getter.
BOARDIO_API int SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                               int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                               int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                               int sunMinute, bool startWhenAvailable) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return io.PowerScheduleSetFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                           thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                           sunMinute, startWhenAvailable);
    });
}

BOARDIO_API int GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                               int* tueMinute, int* wedHour, int* wedMinute, int* thuHour,
                                               int* thuMinute, int* friHour, int* friMinute, int* satHour,
                                               int* satMinute, int* sunHour, int* sunMinute) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // Fifteen outputs: the switch and seven hour and minute pairs. anyNull deduces each
        // pointer's type separately, which lets the bool pointer stand in one call with the int
        // pointers. A day the caller does not need must still have valid pointers.
        if (anyNull(switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour, thuMinute, friHour,
                    friMinute, satHour, satMinute, sunHour, sunMinute))
            return -1;
        return io.PowerScheduleGetFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                           thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                           sunMinute);
    });
}

// Takes no schedule values: what to apply is left to the back-end's
// UpdateDeviceBootUpFullWeekToWmi. As with the other schedule calls, 0 comes back when there is no
// controller.
BOARDIO_API int UpdateDeviceBootUpFullWeek(void) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.UpdateDeviceBootUpFullWeekToWmi(); });
}
