// The schedule entry points under the board lock, each lock named after its
// slot. The EC and Super I/O back-ends answer slots 11 to 15 with these (the
// mixed back-end through its Super I/O one).
#pragma once

namespace powerscheduletask {

int LockedPowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                           bool startWhenAvailable);
int LockedPowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
int LockedPowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                   int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour, int friMinute,
                                   int satHour, int satMinute, int sunHour, int sunMinute, bool startWhenAvailable);
int LockedPowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour, int* tueMinute,
                                   int* wedHour, int* wedMinute, int* thuHour, int* thuMinute, int* friHour,
                                   int* friMinute, int* satHour, int* satMinute, int* sunHour, int* sunMinute);
int LockedUpdateDeviceBootUpFullWeekToWmi();

}  // namespace powerscheduletask
