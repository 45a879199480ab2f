// Power schedule slots: single and full-week schedules in timer units, the
// power-on wake in the firmware's RTC options; each under the board lock.
#include "ec/io_ec_control.h"
#include "schedule/locked_schedule.h"

namespace boardio {

using namespace powerscheduletask;

// No CMutex is created here, unlike in the other EC slots, so the locking rests entirely on the
// Locked function. Replacing it with a call that does not lock would drop the protection silently.
int IoEcControl::PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                                  bool startWhenAvailable) {
    // Seven neighbouring arguments are plain ints, so the compiler accepts them in a wrong order;
    // keep them exactly as declared.
    return LockedPowerScheduleSet(type, freq, date, dow, hour, minute, second, startWhenAvailable);
}

// Returns the same fields as the setter takes, except startWhenAvailable, which cannot be read
// back through this slot.
int IoEcControl::PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    return LockedPowerScheduleGet(type, freq, date, dow, hour, minute, second);
}

// Times are hour and minute pairs from Monday to Sunday, after type and one switchOn that covers
// the whole week; tueMinute, for example, is the sixth argument.
int IoEcControl::PowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                          int tueMinute, int wedHour, int wedMinute, int thuHour, int thuMinute,
                                          int friHour, int friMinute, int satHour, int satMinute, int sunHour,
                                          int sunMinute, bool startWhenAvailable) {
    return LockedPowerScheduleSetFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                          thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                          sunMinute, startWhenAvailable);
}

int IoEcControl::PowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                          int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                          int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                          int* sunMinute) {
    return LockedPowerScheduleGetFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                          thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                          sunMinute);
}

int IoEcControl::UpdateDeviceBootUpFullWeekToWmi() { return LockedUpdateDeviceBootUpFullWeekToWmi(); }

}  // namespace boardio
