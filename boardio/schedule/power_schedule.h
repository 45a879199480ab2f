// The power schedule's entry points: single and full-week schedules of the
// four types (1 power-on, 2 shutdown, 3 sleep, 4 restart). The back-ends call
// them from their schedule slots under the board lock.
#pragma once

#include "schedule/power_schedule_task.h"

namespace powerscheduletask {

int PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second, bool startWhenAvailable);
int PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second);
// Fourteen values: hour and minute of Monday, Tuesday, ... Sunday; -1 is a day off.
int PowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                             int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour, int friMinute,
                             int satHour, int satMinute, int sunHour, int sunMinute, bool startWhenAvailable);
int PowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour, int* tueMinute,
                             int* wedHour, int* wedMinute, int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                             int* satHour, int* satMinute, int* sunHour, int* sunMinute);
int UpdateDeviceBootUpFullWeekToWmi();

// The steps of the entry points on a task with any power-on wake; its
// wake's tag names the lines they write.
int ScheduleSet(PowerScheduleTask& task, int type, const PWSCHEDULE_DATA& entry);
// *entry is written only when a schedule was read (not while locked).
int ScheduleGet(PowerScheduleTask& task, int type, PWSCHEDULE_DATA* entry);
int ScheduleSetFullWeek(PowerScheduleTask& task, int type, bool switchOn, const WeekPairs& pairs);
int ScheduleGetFullWeek(PowerScheduleTask& task, int type, bool* switchOn, WeekPairs* pairs);
int UpdateBootUp(PowerScheduleTask& task);

// The caller's fourteen outputs, Monday hour first.
using WeekOutputs = std::array<int*, 14>;
void StoreWeek(const WeekPairs& pairs, const WeekOutputs& out);

}  // namespace powerscheduletask
