// The Kyb-EC's power schedule: the timers, full-week tables and interlock of
// the other boards, with the power-on wake kept by the Kyb-EC behind the WMI
// driver device (schedule/kyb_rtc_wake.h) instead of the firmware options.
#pragma once

#include "schedule/power_schedule_task.h"

namespace powerscheduletask {

class KybPwrScheduleTask {
public:
    static KybPwrScheduleTask& getInstance();

    int PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                         bool startWhenAvailable);
    int PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
    int PowerScheduleSetFullWeek(int type, bool switchOn, const WeekPairs& pairs, bool startWhenAvailable);
    int PowerScheduleGetFullWeek(int type, bool* switchOn, WeekPairs* pairs);
    int UpdateDeviceBootUpFullWeekToWmi();

    // 1, 0, -1 for a mode outside 0 to 4 (or a weekly day outside 0 to 6),
    // -2 without power-on support.
    int SetDevicePowerOn(int freq, int date, int dow, int hour, int minute, int second);
    int GetDevicePowerOn(PWSCHEDULE_DATA* entry);
    int SetDevicePowerOnFullWeek(bool switchOn, const WeekPairs& pairs, bool startWhenAvailable);

    static constexpr const char* kPowerOnFullWeek = PowerScheduleTask::kPowerOnFullWeek;

private:
    KybPwrScheduleTask() = default;
};

// This wake, for a PowerScheduleTask.
const PowerOnWake& KybWake();

}  // namespace powerscheduletask

// The Kyb-EC back-end's slots 11 to 15 (its lock taken by the back-end).
int PowerScheduleSetFromKybEc(int type, int freq, int date, int dow, int hour, int minute, int second,
                              bool startWhenAvailable);
int PowerScheduleGetFromKybEc(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
int PowerScheduleSetFullWeekFromKybEc(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                      int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour,
                                      int friMinute, int satHour, int satMinute, int sunHour, int sunMinute,
                                      bool startWhenAvailable);
int PowerScheduleGetFullWeekFromKybEc(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                      int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                      int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                      int* sunMinute);
int UpdateDeviceBootUpFullWeekToWmiFromKybEc();
