#include "schedule/locked_schedule.h"

#include "core/cmutex.h"
#include "schedule/power_schedule.h"

namespace powerscheduletask {

using boardio::CMutex;

int LockedPowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                           bool startWhenAvailable) {
    CMutex lock("PowerScheduleSet");
    return lock.Execute(&PowerScheduleSet, type, freq, date, dow, hour, minute, second, startWhenAvailable);
}

int LockedPowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    CMutex lock("PowerScheduleGet");
    return lock.Execute(&PowerScheduleGet, type, freq, date, dow, hour, minute, second);
}

int LockedPowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                   int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour, int friMinute,
                                   int satHour, int satMinute, int sunHour, int sunMinute, bool startWhenAvailable) {
    CMutex lock("PowerScheduleSetFullWeek");
    return lock.Execute(&PowerScheduleSetFullWeek, type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                        wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute,
                        startWhenAvailable);
}

int LockedPowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour, int* tueMinute,
                                   int* wedHour, int* wedMinute, int* thuHour, int* thuMinute, int* friHour,
                                   int* friMinute, int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    CMutex lock("PowerScheduleGetFullWeek");
    return lock.Execute(&PowerScheduleGetFullWeek, type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                        wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute);
}

int LockedUpdateDeviceBootUpFullWeekToWmi() {
    CMutex lock("UpdateDeviceBootUpFullWeekToWmi");
    return lock.Execute(&UpdateDeviceBootUpFullWeekToWmi);
}

}  // namespace powerscheduletask
