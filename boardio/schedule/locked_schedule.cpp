/*
 * Wraps the five schedule entry points so that each runs through a FirmwareOperation named after
 * it. Every wrapper builds the operation as a local, hands Execute the address of the plain
 * function with the arguments unchanged, and returns what Execute answers. The schedule logic and
 * its result codes stay in the plain functions.
 */
#include "schedule/locked_schedule.h"

#include "core/firmware_operation.h"
#include "schedule/power_schedule.h"

namespace powerscheduletask {

using boardio::FirmwareOperation;

int LockedPowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                           bool startWhenAvailable) {
    FirmwareOperation op("PowerScheduleSet");
    return op.Execute(&PowerScheduleSet, type, freq, date, dow, hour, minute, second, startWhenAvailable);
}

// The six pointers must point to initialised values: PowerScheduleGet copies them in before it
// looks up the schedule.
int LockedPowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    FirmwareOperation op("PowerScheduleGet");
    return op.Execute(&PowerScheduleGet, type, freq, date, dow, hour, minute, second);
}

// The fourteen times are plain ints matched by position alone, so a swapped pair would still
// compile; keep Monday first and hour before minute.
int LockedPowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                   int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour, int friMinute,
                                   int satHour, int satMinute, int sunHour, int sunMinute, bool startWhenAvailable) {
    FirmwareOperation op("PowerScheduleSetFullWeek");
    return op.Execute(&PowerScheduleSetFullWeek, type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                        wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute,
                        startWhenAvailable);
}

// The outputs, switchOn included, are written only when PowerScheduleGetFullWeek itself answers 1.
int LockedPowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour, int* tueMinute,
                                   int* wedHour, int* wedMinute, int* thuHour, int* thuMinute, int* friHour,
                                   int* friMinute, int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    FirmwareOperation op("PowerScheduleGetFullWeek");
    return op.Execute(&PowerScheduleGetFullWeek, type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                        wedMinute, thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute);
}

int LockedUpdateDeviceBootUpFullWeekToWmi() {
    FirmwareOperation op("UpdateDeviceBootUpFullWeekToWmi");
    return op.Execute(&UpdateDeviceBootUpFullWeekToWmi);
}

}  // namespace powerscheduletask
