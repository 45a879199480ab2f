// Full-week schedules: one time per weekday in the type's full-week timer
// unit, whose enabled state is the switch. For power-on the next active day
// becomes the board's single wake.
#include "schedule/local_time.h"
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {

int PowerScheduleTask::GetScheduleTaskInfoFullWeek(const std::string& key, bool* switchOn, FullWeekList* list) {
    auto unit = FullWeekUnit(key);
    if (!unit) {
        Log_Error(kLogTag, "GetScheduleTaskInfoFullWeek not match key %s", key.c_str());
        return -1;
    }
    *switchOn = QueryTimerEnable(*unit);
    if (!*switchOn) return 1;
    UnitLookup lookup = FindUnitFile(*unit);
    if (!lookup.started || !lookup.path) return 0;
    return ReadTimerOnCalendarFullWeek(*lookup.path, list) != 0 ? 1 : 0;
}

int PowerScheduleTask::GetSwitchOnFullWeek(const std::string& key, bool* switchOn) {
    Log_Info(kLogTag, "GetSwitchOnFullWeek Enter");
    *switchOn = false;
    FullWeekList scratch;
    int result = GetScheduleTaskInfoFullWeek(key, switchOn, &scratch);
    Log_Info(kLogTag, "GetSwitchOnFull result:%d, Switch:%d", result, *switchOn ? 1 : 0);
    return result;
}

int PowerScheduleTask::CheckSwitchOnStatus(int type, bool* fullWeekOn) {
    switch (type) {
        case kTypePowerOn:
            if (!IsSupportPowerOn()) return -2;
            return GetSwitchOnFullWeek(kPowerOnFullWeek, fullWeekOn);
        case kTypeShutdown:
            return GetSwitchOnFullWeek(kPowerOffFullWeek, fullWeekOn);
        case kTypeSleep: {
            bool supported = false;
            int r = PowerScheduleGetSleepSupport(&supported);
            if (r != 1) return r;
            if (!supported) return -2;
            return GetSwitchOnFullWeek(kSleepFullWeek, fullWeekOn);
        }
        case kTypeRestart:
            return GetSwitchOnFullWeek(kRestartFullWeek, fullWeekOn);
        default:
            *fullWeekOn = false;
            return 0;
    }
}

int PowerScheduleTask::GetDevicePowerOnFullWeek(bool* switchOn, FullWeekList* list) {
    if (!IsSupportPowerOn()) return -2;
    return GetScheduleTaskInfoFullWeek(kPowerOnFullWeek, switchOn, list);
}
int PowerScheduleTask::GetDevicePowerOffFullWeek(bool* switchOn, FullWeekList* list) {
    return GetScheduleTaskInfoFullWeek(kPowerOffFullWeek, switchOn, list);
}
int PowerScheduleTask::GetDeviceSleepFullWeek(bool* switchOn, FullWeekList* list) {
    return GetScheduleTaskInfoFullWeek(kSleepFullWeek, switchOn, list);
}
int PowerScheduleTask::GetDeviceRestartFullWeek(bool* switchOn, FullWeekList* list) {
    return GetScheduleTaskInfoFullWeek(kRestartFullWeek, switchOn, list);
}

int PowerScheduleTask::SetDevicePowerOnFullWeek(bool switchOn, const WeekPairs& pairs, bool) {
    return SetFullWeek(kPowerOnFullWeek, switchOn, pairs, kTypePowerOn);
}
int PowerScheduleTask::SetDevicePowerOffFullWeek(bool switchOn, const WeekPairs& pairs, bool) {
    return SetFullWeek(kPowerOffFullWeek, switchOn, pairs, kTypeShutdown);
}
int PowerScheduleTask::SetDeviceSleepFullWeek(bool switchOn, const WeekPairs& pairs, bool) {
    return SetFullWeek(kSleepFullWeek, switchOn, pairs, kTypeSleep);
}
int PowerScheduleTask::SetDeviceRestartFullWeek(bool switchOn, const WeekPairs& pairs, bool) {
    return SetFullWeek(kRestartFullWeek, switchOn, pairs, kTypeRestart);
}

int PowerScheduleTask::SetFullWeek(const char* key, bool switchOn, const WeekPairs& pairs, int type) {
    bool stored = false;
    FullWeekList unused;
    int r = type == kTypePowerOn ? GetDevicePowerOnFullWeek(&stored, &unused)
                                 : GetScheduleTaskInfoFullWeek(key, &stored, &unused);
    if (r != 1) return r;
    if (!switchOn && !stored) return 1;

    // Switching on needs the unit's file: found, and its lines made, before
    // the single schedule goes off, so that a unit that cannot be found
    // leaves that schedule as it was.
    FullWeekTable table = WeekFromPairs(pairs);
    std::string path, text;
    if (switchOn) {
        auto unit = FullWeekUnit(key);
        if (!unit) return -1;
        UnitLookup lookup = FindUnitFile(*unit);
        if (!lookup.started || !lookup.path) return 0;
        path = *lookup.path;
        text = PwScheduleDatatoConfigFullWeek(table);
    }

    // The single schedule of the type goes off first.
    switch (type) {
        case kTypePowerOn:
            r = SetDevicePowerOn(kFreqDisabled, 0, 0, 0, 0, 0);
            break;
        case kTypeShutdown:
            r = SetDevicePowerOff(kFreqDisabled, 0, 0, 0, 0, 0, false);
            break;
        case kTypeSleep:
            r = SetDeviceSleep(kFreqDisabled, 0, 0, 0, 0, 0, false);
            break;
        default:
            r = SetDeviceRestart(kFreqDisabled, 0, 0, 0, 0, 0, false);
            break;
    }
    if (r != 1) return r;

    r = SetScheduleTaskInfoFullWeek(key, switchOn, path, text);
    // Switched off, the wake stays off (the single schedule went off above).
    if (type != kTypePowerOn || r != 1 || !switchOn) return r;
    return SetNextBootUp(table);
}

int PowerScheduleTask::SetNextBootUp(const FullWeekTable& table) {
    int dow = -1, hour = 0, minute = 0;
    CalcNextBootUp(table, &dow, &hour, &minute);
    Log_Info(wake_.logTag, "CalcNextBootUp Get WmiDow:%d, WmiHour:%d, WmiMinute:%d", dow, hour, minute);
    return SetDevicePowerOn(dow == -1 ? kFreqDisabled : kFreqWeekly, 0, dow, hour, minute, 0);
}

int PowerScheduleTask::SetScheduleTaskInfoFullWeek(const std::string& key, bool switchOn, const std::string& path,
                                                   const std::string& text) {
    auto unit = FullWeekUnit(key);
    if (!unit) {
        Log_Error(kLogTag, "SetScheduleTaskInfoFullWeek not match key %s", key.c_str());
        return -1;
    }
    return WriteTimerInfoFullWeek(*unit, switchOn, path, text) == 1 ? 1 : 0;
}

int PowerScheduleTask::WriteTimerInfoFullWeek(const std::string& unit, bool switchOn, const std::string& path,
                                              const std::string& text) {
    bool enabled = QueryTimerEnable(unit);
    if (!switchOn) {
        // The unit's lines stay as they were.
        if (!enabled) return 1;
        return StopAndDisable(unit) ? 1 : 0;
    }
    if (enabled && !StopAndDisable(unit)) return 0;
    int result = WriteTimerOnCalendarFullWeek(path, text);
    if (result == 1 && !ReloadEnableAndStart(unit)) result = 0;
    return result;
}

void PowerScheduleTask::CalcNextBootUp(const FullWeekTable& table, int* dow, int* hour, int* minute) {
    *dow = -1;
    time_t now = NowSeconds();
    int wd = LocalTime(now).tm_wday;
    // Today, the six days after it and today's weekday a week later.
    for (int round = 0; round < 8; ++round, wd = (wd + 1) % 7) {
        const auto& day = table[wd];
        if (day.freq != kFreqWeekly) continue;
        time_t at = LocalMoment(LocalDayAt(now, round, day.hour, day.minute, 0));
        if (difftime(at, now) > 0) {
            *dow = wd;
            *hour = day.hour;
            *minute = day.minute;
            return;
        }
    }
}

}  // namespace powerscheduletask
