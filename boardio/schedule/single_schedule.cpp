// Single schedules of shutdown, sleep and restart: one timer unit each,
// enabled and started exactly while its schedule is on.
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

struct KeyUnit {
    const char* key;
    const char* unit;
};

constexpr KeyUnit kSingleUnits[] = {
    {PowerScheduleTask::kPowerOff, "brivanta-shutdown.timer"},
    {PowerScheduleTask::kSleep, "brivanta-suspend.timer"},
    {PowerScheduleTask::kRestart, "brivanta-restart.timer"},
};

constexpr KeyUnit kFullWeekUnits[] = {
    {PowerScheduleTask::kPowerOnFullWeek, "brivanta-bootupfullweek.timer"},
    {PowerScheduleTask::kPowerOffFullWeek, "brivanta-shutdownfullweek.timer"},
    {PowerScheduleTask::kSleepFullWeek, "brivanta-suspendfullweek.timer"},
    {PowerScheduleTask::kRestartFullWeek, "brivanta-restartfullweek.timer"},
};

// The array reference lets N be deduced, so a row added to either table is searched without
// further changes. Keys compare by content, and an unknown one gives nullopt.
template <size_t N>
std::optional<std::string> Lookup(const KeyUnit (&table)[N], const std::string& key) {
    for (const auto& e : table)
        if (key == e.key) return std::string(e.unit);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PowerScheduleTask::SingleUnit(const std::string& key) { return Lookup(kSingleUnits, key); }
std::optional<std::string> PowerScheduleTask::FullWeekUnit(const std::string& key) {
    return Lookup(kFullWeekUnits, key);
}

int PowerScheduleTask::SetDevicePowerOff(int freq, int date, int dow, int hour, int minute, int second, bool) {
    return SetScheduleTaskInfo(kPowerOff, {freq, date, dow, hour, minute, second});
}
int PowerScheduleTask::SetDeviceSleep(int freq, int date, int dow, int hour, int minute, int second, bool) {
    return SetScheduleTaskInfo(kSleep, {freq, date, dow, hour, minute, second});
}
int PowerScheduleTask::SetDeviceRestart(int freq, int date, int dow, int hour, int minute, int second, bool) {
    return SetScheduleTaskInfo(kRestart, {freq, date, dow, hour, minute, second});
}
int PowerScheduleTask::GetDevicePowerOff(PWSCHEDULE_DATA* entry) { return GetScheduleTaskInfo(kPowerOff, entry); }
int PowerScheduleTask::GetDeviceSleep(PWSCHEDULE_DATA* entry) { return GetScheduleTaskInfo(kSleep, entry); }
int PowerScheduleTask::GetDeviceRestart(PWSCHEDULE_DATA* entry) { return GetScheduleTaskInfo(kRestart, entry); }

// Returns -1 for a refused argument, 0 when a systemctl or file step fails, and 1 once the
// schedule is in place. The checks must stay ahead of WriteTimerInfo, whose first change is to
// stop the unit.
int PowerScheduleTask::SetScheduleTaskInfo(const std::string& key, const PWSCHEDULE_DATA& entry) {
    auto unit = SingleUnit(key);
    if (!unit) {
        Log_Error(kLogTag, "SetScheduleTaskInfo not match key %s", key.c_str());
        return -1;
    }
    // A frequency without a calendar form would stop the unit and leave the
    // schedule cancelled: refused before the unit is touched.
    if (entry.freq < kFreqDisabled || entry.freq > kFreqMonthly) {
        Log_Error(kLogTag, "SetScheduleTaskInfo frequency %d out of range", entry.freq);
        return -1;
    }
    // A weekday without a day name is refused before the unit is touched.
    if (entry.freq == kFreqWeekly && (entry.dow < 0 || entry.dow > 7)) {
        Log_Error(kLogTag, "SetScheduleTaskInfo weekday %d out of range", entry.dow);
        return -1;
    }
    return WriteTimerInfo(*unit, entry) == 1 ? 1 : 0;
}

int PowerScheduleTask::GetScheduleTaskInfo(const std::string& key, PWSCHEDULE_DATA* entry) {
    auto unit = SingleUnit(key);
    // An unknown key gives 0 here, not the -1 of the setter, and entry is left as it was.
    if (!unit) return 0;
    return ReadTimerInfo(*unit, entry);
}

// The unit's enabled state records whether a schedule is on, so the order matters: stop and
// disable, rewrite the file, then reload, enable and start. A failure before the reload step
// leaves the timer disabled, which ReadTimerInfo reports as off.
int PowerScheduleTask::WriteTimerInfo(const std::string& unit, const PWSCHEDULE_DATA& entry) {
    bool enabled = QueryTimerEnable(unit);
    if (entry.freq == kFreqDisabled) {
        // Switching off a unit that is already disabled succeeds without a stop or disable
        // command.
        if (!enabled) return 1;
        return StopAndDisable(unit) ? 1 : 0;
    }
    // If the old timer cannot be stopped and disabled, its file is not rewritten.
    if (enabled && !StopAndDisable(unit)) return 0;
    UnitLookup lookup = FindUnitFile(unit);
    if (!lookup.started) return 0;
    int result = 0;
    std::string text;
    if (lookup.path && PwScheduleDatatoConfig(entry, text)) result = WriteTimerOnCalendar(*lookup.path, text);
    // Runs only after a successful rewrite. The daemon reload comes first inside it, because
    // systemd otherwise keeps using the unit definition it loaded before.
    if (result == 1 && !ReloadEnableAndStart(unit)) result = 0;
    return result;
}

int PowerScheduleTask::ReadTimerInfo(const std::string& unit, PWSCHEDULE_DATA* entry) {
    // Switching off leaves the OnCalendar line in the file, so the enabled state must be asked
    // before the file is read. When off, only freq is written, and the other fields keep the
    // caller's values.
    if (!QueryTimerEnable(unit)) {
        entry->freq = kFreqDisabled;
        return 1;
    }
    UnitLookup lookup = FindUnitFile(unit);
    if (!lookup.started || !lookup.path) return 0;
    // Gives 0 when the file cannot be read or holds no OnCalendar line.
    return ReadTimerOnCalendar(*lookup.path, entry);
}

}  // namespace powerscheduletask
