// The power schedule's working object: single schedules as firmware RTC wake
// (power-on) or systemd timer units (shutdown, sleep, restart), full-week
// schedules in their own timer units, and the systemctl primitives. Each entry
// point builds one for its call; it holds no state besides its power-on wake.
#pragma once

#include <optional>
#include <string>

#include "schedule/schedule_types.h"

namespace powerscheduletask {

// The board's power-on wake. The firmware's RTC wake options by default; the
// Kyb-EC keeps it behind its WMI driver device instead.
struct PowerOnWake {
    int (*set)(int freq, int date, int dow, int hour, int minute, int second);
    int (*get)(PWSCHEDULE_DATA* entry);
    const char* logTag;  // tag of the lines its entry points write
};
const PowerOnWake& FirmwareWake();

// True when the firmware-setup bridge works; gates every power-on operation.
bool IsSupportPowerOn();

// Result of the unit file lookup.
struct UnitLookup {
    bool started = false;             // `systemctl status` could be run
    std::optional<std::string> path;  // the unit's file, from its "Loaded:" line
};

class PowerScheduleTask {
public:
    static constexpr const char* kPowerOff = "PowerOff";
    static constexpr const char* kSleep = "Sleep";
    static constexpr const char* kRestart = "Restart";
    static constexpr const char* kPowerOnFullWeek = "PowerOnFullWeek";
    static constexpr const char* kPowerOffFullWeek = "PowerOffFullWeek";
    static constexpr const char* kSleepFullWeek = "SleepFullWeek";
    static constexpr const char* kRestartFullWeek = "RestartFullWeek";
    static constexpr const char* kFullWeekFirstLine = "OnCalendar=1970-01-01 0:0:0";
    static constexpr const char* kDayNames[8] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

    explicit PowerScheduleTask(const PowerOnWake& wake = FirmwareWake()) : wake_(wake) {}

    // --- power-on wake ---
    int SetDevicePowerOn(int freq, int date, int dow, int hour, int minute, int second);
    int GetDevicePowerOn(PWSCHEDULE_DATA* entry);

    // --- single-schedule timers ---
    int SetDevicePowerOff(int freq, int date, int dow, int hour, int minute, int second, bool startWhenAvailable);
    int SetDeviceSleep(int freq, int date, int dow, int hour, int minute, int second, bool startWhenAvailable);
    int SetDeviceRestart(int freq, int date, int dow, int hour, int minute, int second, bool startWhenAvailable);
    int GetDevicePowerOff(PWSCHEDULE_DATA* entry);
    int GetDeviceSleep(PWSCHEDULE_DATA* entry);
    int GetDeviceRestart(PWSCHEDULE_DATA* entry);
    int SetScheduleTaskInfo(const std::string& key, const PWSCHEDULE_DATA& entry);
    int GetScheduleTaskInfo(const std::string& key, PWSCHEDULE_DATA* entry);
    int WriteTimerInfo(const std::string& unit, const PWSCHEDULE_DATA& entry);
    int ReadTimerInfo(const std::string& unit, PWSCHEDULE_DATA* entry);

    // --- the single/full-week interlock ---
    int CheckSwitchOnStatus(int type, bool* fullWeekOn);
    int GetSwitchOnFullWeek(const std::string& key, bool* switchOn);

    // --- full week ---
    int SetDevicePowerOnFullWeek(bool switchOn, const WeekPairs& pairs, bool startWhenAvailable);
    int SetDevicePowerOffFullWeek(bool switchOn, const WeekPairs& pairs, bool startWhenAvailable);
    int SetDeviceSleepFullWeek(bool switchOn, const WeekPairs& pairs, bool startWhenAvailable);
    int SetDeviceRestartFullWeek(bool switchOn, const WeekPairs& pairs, bool startWhenAvailable);
    int GetDevicePowerOnFullWeek(bool* switchOn, FullWeekList* list);
    int GetDevicePowerOffFullWeek(bool* switchOn, FullWeekList* list);
    int GetDeviceSleepFullWeek(bool* switchOn, FullWeekList* list);
    int GetDeviceRestartFullWeek(bool* switchOn, FullWeekList* list);
    int GetScheduleTaskInfoFullWeek(const std::string& key, bool* switchOn, FullWeekList* list);
    // Switching on writes text (the unit's calendar lines) into the unit's
    // file at path, both found before; switching off uses neither.
    int SetScheduleTaskInfoFullWeek(const std::string& key, bool switchOn, const std::string& path,
                                    const std::string& text);
    int WriteTimerInfoFullWeek(const std::string& unit, bool switchOn, const std::string& path,
                               const std::string& text);
    // Next active weekday and time after now; dow -1 when no day is active.
    // hour and minute are left as they were then.
    void CalcNextBootUp(const FullWeekTable& table, int* dow, int* hour, int* minute);
    // Sets the power-on wake to the table's next boot-up (weekly), or off.
    int SetNextBootUp(const FullWeekTable& table);

    // --- calendar texts ---
    bool PwScheduleDatatoConfig(const PWSCHEDULE_DATA& entry, std::string& text);
    std::string PwScheduleDatatoConfigFullWeek(const FullWeekTable& table);
    int ParseCalendarInfo(const std::string& value, PWSCHEDULE_DATA* entry);
    // One full-week line's value: true with an active day, false for others.
    bool ParseFullWeekInfo(const std::string& value, PWSCHEDULE_DATA* entry);

    // --- unit files ---
    int WriteTimerOnCalendar(const std::string& path, const std::string& text);
    int WriteTimerOnCalendarFullWeek(const std::string& path, const std::string& text);
    int ReadTimerOnCalendar(const std::string& path, PWSCHEDULE_DATA* entry);
    int ReadTimerOnCalendarFullWeek(const std::string& path, FullWeekList* list);

    // --- systemctl ---
    bool QueryTimerEnable(const std::string& unit);
    bool EnableTimer(const std::string& unit);
    bool StartTimer(const std::string& unit);
    bool StopTimer(const std::string& unit);
    bool DisableTimer(const std::string& unit);
    bool ReloadDaemon();
    UnitLookup FindUnitFile(const std::string& unit);

    // Unit of a key: single-schedule keys give the single timers, full-week
    // keys the full-week timers; nullopt for an unknown key.
    static std::optional<std::string> SingleUnit(const std::string& key);
    static std::optional<std::string> FullWeekUnit(const std::string& key);

    const PowerOnWake& wake() const { return wake_; }

private:
    int SetFullWeek(const char* key, bool switchOn, const WeekPairs& pairs, int type);
    // Stops and disables an enabled unit; false when a command failed.
    bool StopAndDisable(const std::string& unit);
    // After the unit's lines were written: daemon-reload, enable and start,
    // each tried; true only when all three took (the schedule is in force).
    bool ReloadEnableAndStart(const std::string& unit);
    // The file's lines with every line holding "OnCalendar=" replaced.
    int RewriteUnitFile(const std::string& path, const std::string& text, bool fullWeek);

    const PowerOnWake& wake_;
};

// The kernel offers suspend to RAM ("deep" in /sys/power/mem_sleep).
int PowerScheduleGetSleepSupport(bool* supported);
// Forgets a "deep" found earlier in this process. Tests only.
void ResetSleepSupportForTesting();

}  // namespace powerscheduletask
