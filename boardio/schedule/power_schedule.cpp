/*
 * Routes a schedule request by type to the matching PowerScheduleTask method, for single entries
 * and for whole weeks. The public functions build a task with the default firmware wake, pack the
 * loose arguments and call the Schedule... steps, which also accept a task with another wake.
 * Single requests first ask whether the type's full week is switched on, and sleep requests must
 * also pass the sleep test. Results travel back as int codes, 1 being success, and outputs are
 * copied to the caller only after a 1.
 */
#include "schedule/power_schedule.h"

#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

// 1 with *supported, or the sleep test's refusal (0 unreadable, -2 no "deep").
int SleepTest() {
    bool supported = false;
    int r = PowerScheduleGetSleepSupport(&supported);
    if (r != 1) return r;
    return supported ? 1 : -2;
}

}  // namespace

// Tests the full-week switch before it looks at the type, so a failed switch check is returned as
// it is and nothing is set.
int ScheduleSet(PowerScheduleTask& task, int type, const PWSCHEDULE_DATA& e) {
    Log_Debug(task.wake().logTag, "PowerScheduleSet type %d", type);
    bool fullWeekOn = false;
    int r = task.CheckSwitchOnStatus(type, &fullWeekOn);
    if (r != 1) return r;
    // The week owns the type while it is on. For power-on both kinds share one wake setting, so a
    // single entry written now would replace the week's next boot-up.
    if (fullWeekOn) return -4;
    switch (type) {
        case kTypePowerOn:
            return task.SetDevicePowerOn(e.freq, e.date, e.dow, e.hour, e.minute, e.second);
        case kTypeShutdown:
            return task.SetDevicePowerOff(e.freq, e.date, e.dow, e.hour, e.minute, e.second, false);
        case kTypeSleep:
            r = SleepTest();
            if (r != 1) return r;
            return task.SetDeviceSleep(e.freq, e.date, e.dow, e.hour, e.minute, e.second, false);
        case kTypeRestart:
            return task.SetDeviceRestart(e.freq, e.date, e.dow, e.hour, e.minute, e.second, false);
        default:
            return 0;
    }
}

int ScheduleGet(PowerScheduleTask& task, int type, PWSCHEDULE_DATA* out) {
    Log_Debug(task.wake().logTag, "PowerScheduleGet type %d", type);
    bool fullWeekOn = false;
    int r = task.CheckSwitchOnStatus(type, &fullWeekOn);
    // With the week on, r is 1 here, so a 1 alone does not tell the caller that *out was filled.
    if (r != 1 || fullWeekOn) return r;
    // Getters fill this local copy because they can fail half way: the firmware one stores freq
    // before it reads the hour. Fields a schedule does not use, such as the date of a daily
    // power-on, come back as 0.
    PWSCHEDULE_DATA e{};
    switch (type) {
        case kTypeRestart:
            r = task.GetDeviceRestart(&e);
            break;
        case kTypeSleep:
            // The test gates reading too: without "deep" the caller gets -2 even if a sleep timer
            // was set earlier.
            r = SleepTest();
            if (r == 1) r = task.GetDeviceSleep(&e);
            break;
        case kTypePowerOn:
            r = task.GetDevicePowerOn(&e);
            break;
        case kTypeShutdown:
            r = task.GetDevicePowerOff(&e);
            break;
        default:
            return 0;
    }
    if (r == 1) *out = e;
    return r;
}

// Does not consult the switch status as ScheduleSet does, since this is the call that turns the
// week on or off. An unknown type gives -1 here, against 0 in the single-entry functions.
int ScheduleSetFullWeek(PowerScheduleTask& task, int type, bool switchOn, const WeekPairs& pairs) {
    Log_Debug(task.wake().logTag, "PowerScheduleSetFullWeek type %d", type);
    switch (type) {
        case kTypeRestart:
            return task.SetDeviceRestartFullWeek(switchOn, pairs, false);
        case kTypeSleep: {
            int r = SleepTest();
            if (r != 1) return r;
            return task.SetDeviceSleepFullWeek(switchOn, pairs, false);
        }
        case kTypePowerOn:
            return task.SetDevicePowerOnFullWeek(switchOn, pairs, false);
        case kTypeShutdown:
            return task.SetDevicePowerOffFullWeek(switchOn, pairs, false);
        default:
            return -1;
    }
}

int ScheduleGetFullWeek(PowerScheduleTask& task, int type, bool* switchOn, WeekPairs* pairs) {
    Log_Debug(task.wake().logTag, "PowerScheduleGetFullWeek type %d", type);
    bool on = false;
    FullWeekList list;
    int r = 0;
    switch (type) {
        case kTypeRestart:
            r = task.GetDeviceRestartFullWeek(&on, &list);
            break;
        case kTypeSleep:
            r = SleepTest();
            if (r == 1) r = task.GetDeviceSleepFullWeek(&on, &list);
            break;
        case kTypePowerOn:
            r = task.GetDevicePowerOnFullWeek(&on, &list);
            break;
        case kTypeShutdown:
            r = task.GetDevicePowerOffFullWeek(&on, &list);
            break;
        default:
            return -1;
    }
    if (r != 1) return r;
    *switchOn = on;
    // Days missing from the list stay -1, the mark of a day off.
    pairs->fill(-1);
    for (const auto& e : list) {
        // Keeps the index below within the fourteen values; an entry with such a day is dropped
        // without an error.
        if (e.dow < 0 || e.dow > 6) continue;
        // Monday (1) gives 7 % 7 = 0, so values 0 and 1; Sunday (0) gives 6, so values 12 and 13.
        int i = (e.dow + 6) % 7;  // Monday is the first pair
        (*pairs)[2 * i] = e.hour;
        (*pairs)[2 * i + 1] = e.minute;
    }
    return 1;
}

// Arms the power-on wake from the stored week. The wake holds one moment, so this must run again
// after that moment passes: with Monday 08:00 and Wednesday 09:30 active, a call on Monday at
// 10:00 sets Wednesday 09:30. With the week off it returns 1 and leaves the wake alone, which
// keeps a single power-on schedule intact.
int UpdateBootUp(PowerScheduleTask& task) {
    bool on = false;
    FullWeekList list;
    int r = task.GetDevicePowerOnFullWeek(&on, &list);
    if (r == 1 && on) {
        FullWeekTable table = EmptyWeek();
        for (const auto& e : list) {
            if (e.dow < 0 || e.dow > 6) continue;
            // The table is indexed by dow itself, Sunday at 0, without the Monday-first shift of
            // WeekPairs. A week stores no seconds, so they are 0.
            table[e.dow] = {kFreqWeekly, 0, e.dow, e.hour, e.minute, 0};
        }
        r = task.SetNextBootUp(table);
    }
    Log_Debug(task.wake().logTag, "UpdateDeviceBootUpFullWeekToWmi:%d, SwitchOn:%d", r, on ? 1 : 0);
    return r;
}

// Both arrays run in the same order, Monday hour first. No pointer is tested, so all fourteen must
// be valid.
void StoreWeek(const WeekPairs& pairs, const WeekOutputs& out) {
    for (size_t i = 0; i < out.size(); ++i) *out[i] = pairs[i];
}

int PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second, bool) {
    PowerScheduleTask task;
    // The braces fill PWSCHEDULE_DATA by position, so this order has to follow its fields.
    return ScheduleSet(task, type, {freq, date, dow, hour, minute, second});
}

int PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    PowerScheduleTask task;
    // A locked type answers 1 and leaves the caller's values as they were.
    PWSCHEDULE_DATA e{*freq, *date, *dow, *hour, *minute, *second};
    int r = ScheduleGet(task, type, &e);
    if (r == 1) {
        *freq = e.freq;
        *date = e.date;
        *dow = e.dow;
        *hour = e.hour;
        *minute = e.minute;
        *second = e.second;
    }
    return r;
}

int PowerScheduleSetFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                             int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour, int friMinute,
                             int satHour, int satMinute, int sunHour, int sunMinute, bool) {
    PowerScheduleTask task;
    return ScheduleSetFullWeek(task, type, switchOn,
                               {monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour, thuMinute, friHour,
                                friMinute, satHour, satMinute, sunHour, sunMinute});
}

int PowerScheduleGetFullWeek(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour, int* tueMinute,
                             int* wedHour, int* wedMinute, int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                             int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    PowerScheduleTask task;
    WeekPairs pairs{};
    // switchOn goes straight through and is set only on success, while the times wait in pairs for
    // StoreWeek.
    int r = ScheduleGetFullWeek(task, type, switchOn, &pairs);
    if (r == 1)
        StoreWeek(pairs, {monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour, thuMinute, friHour,
                          friMinute, satHour, satMinute, sunHour, sunMinute});
    return r;
}

// Works on the firmware's wake options; a board with another wake has to call UpdateBootUp with
// its own task.
int UpdateDeviceBootUpFullWeekToWmi() {
    Log_Debug(kLogTag, "UpdateDeviceBootUpFullWeekToWmi Enter");
    PowerScheduleTask task;
    return UpdateBootUp(task);
}

}  // namespace powerscheduletask
