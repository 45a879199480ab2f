#include "schedule/kyb_power_schedule.h"

#include "schedule/kyb_rtc_wake.h"
#include "schedule/power_schedule.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

int SetWake(int freq, int date, int dow, int hour, int minute, int second) {
    return KybPwrScheduleTask::getInstance().SetDevicePowerOn(freq, date, dow, hour, minute, second);
}
int GetWake(PWSCHEDULE_DATA* entry) { return KybPwrScheduleTask::getInstance().GetDevicePowerOn(entry); }

void LogBlockBytes(const kyb::WakeBlock& b, bool indexed) {
    for (int i = 0; i < 8; ++i) {
        if (indexed)
            Log_Debug(kKybLogTag, "ioctl_param_byte[%d] = %d", i, b[i]);
        else
            Log_Debug(kKybLogTag, "ioctl_param_byte value = %d", b[i]);
    }
}

}  // namespace

const PowerOnWake& KybWake() {
    static const PowerOnWake wake{SetWake, GetWake, kKybLogTag};
    return wake;
}

KybPwrScheduleTask& KybPwrScheduleTask::getInstance() {
    static KybPwrScheduleTask instance;
    return instance;
}

int KybPwrScheduleTask::SetDevicePowerOn(int freq, int date, int dow, int hour, int minute, int second) {
    Log_Info(kKybLogTag, "SetDevicePowerOn()");
    if (!IsSupportPowerOn()) return -2;
    if (freq < kFreqDisabled || freq > kFreqMonthly) return -1;
    // Only the weekdays 0 (Sunday) to 6 have a bit in the request.
    if (freq == kFreqWeekly && (dow < 0 || dow > 6)) return -1;
    // The device takes the time as BCD digits: a time of day or nothing.
    if (freq != kFreqDisabled && (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59))
        return -1;
    kyb::WakeBlock block = kyb::EncodeWake(freq, date, dow, hour, minute, second);
    if (!kyb::WakeRequest(kyb::RW_VALUE_112, block)) return 0;
    LogBlockBytes(block, false);
    return 1;
}

int KybPwrScheduleTask::GetDevicePowerOn(PWSCHEDULE_DATA* entry) {
    Log_Info(kKybLogTag, "GetDevicePowerOn()");
    if (!IsSupportPowerOn()) return -2;
    kyb::WakeBlock block{};
    block[0] = 1;
    if (!kyb::WakeRequest(kyb::RW_VALUE_111, block)) return 0;
    LogBlockBytes(block, true);
    if (block[0] != 0) {
        Log_Debug(kKybLogTag, "GetBIOSRTCS5Wake error code = %d", block[0]);
        return 0;
    }
    return kyb::DecodeWake(block, entry);
}

int KybPwrScheduleTask::SetDevicePowerOnFullWeek(bool switchOn, const WeekPairs& pairs, bool startWhenAvailable) {
    Log_Info(kKybLogTag, "SetDevicePowerOnFullWeek()");
    PowerScheduleTask task(KybWake());
    return task.SetDevicePowerOnFullWeek(switchOn, pairs, startWhenAvailable);
}

int KybPwrScheduleTask::PowerScheduleSet(int type, int freq, int date, int dow, int hour, int minute, int second,
                                         bool) {
    PowerScheduleTask task(KybWake());
    return ScheduleSet(task, type, {freq, date, dow, hour, minute, second});
}

int KybPwrScheduleTask::PowerScheduleGet(int type, int* freq, int* date, int* dow, int* hour, int* minute,
                                         int* second) {
    PowerScheduleTask task(KybWake());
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

int KybPwrScheduleTask::PowerScheduleSetFullWeek(int type, bool switchOn, const WeekPairs& pairs,
                                                 bool startWhenAvailable) {
    if (type == kTypePowerOn) {
        Log_Debug(kKybLogTag, "PowerScheduleSetFullWeek type %d", type);
        return SetDevicePowerOnFullWeek(switchOn, pairs, startWhenAvailable);
    }
    PowerScheduleTask task(KybWake());
    return ScheduleSetFullWeek(task, type, switchOn, pairs);
}

int KybPwrScheduleTask::PowerScheduleGetFullWeek(int type, bool* switchOn, WeekPairs* pairs) {
    PowerScheduleTask task(KybWake());
    return ScheduleGetFullWeek(task, type, switchOn, pairs);
}

int KybPwrScheduleTask::UpdateDeviceBootUpFullWeekToWmi() {
    Log_Info(kKybLogTag, "UpdateDeviceBootUpFullWeekToWmi()");
    PowerScheduleTask task(KybWake());
    return UpdateBootUp(task);
}

}  // namespace powerscheduletask

using powerscheduletask::KybPwrScheduleTask;

int PowerScheduleSetFromKybEc(int type, int freq, int date, int dow, int hour, int minute, int second,
                              bool startWhenAvailable) {
    return KybPwrScheduleTask::getInstance().PowerScheduleSet(type, freq, date, dow, hour, minute, second,
                                                              startWhenAvailable);
}

int PowerScheduleGetFromKybEc(int type, int* freq, int* date, int* dow, int* hour, int* minute, int* second) {
    return KybPwrScheduleTask::getInstance().PowerScheduleGet(type, freq, date, dow, hour, minute, second);
}

int PowerScheduleSetFullWeekFromKybEc(int type, bool switchOn, int monHour, int monMinute, int tueHour, int tueMinute,
                                      int wedHour, int wedMinute, int thuHour, int thuMinute, int friHour,
                                      int friMinute, int satHour, int satMinute, int sunHour, int sunMinute,
                                      bool startWhenAvailable) {
    return KybPwrScheduleTask::getInstance().PowerScheduleSetFullWeek(
        type, switchOn,
        {monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour, thuMinute, friHour, friMinute, satHour,
         satMinute, sunHour, sunMinute},
        startWhenAvailable);
}

int PowerScheduleGetFullWeekFromKybEc(int type, bool* switchOn, int* monHour, int* monMinute, int* tueHour,
                                      int* tueMinute, int* wedHour, int* wedMinute, int* thuHour, int* thuMinute,
                                      int* friHour, int* friMinute, int* satHour, int* satMinute, int* sunHour,
                                      int* sunMinute) {
    powerscheduletask::WeekPairs pairs{};
    int r = KybPwrScheduleTask::getInstance().PowerScheduleGetFullWeek(type, switchOn, &pairs);
    if (r == 1)
        powerscheduletask::StoreWeek(pairs, {monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute, thuHour,
                                             thuMinute, friHour, friMinute, satHour, satMinute, sunHour, sunMinute});
    return r;
}

int UpdateDeviceBootUpFullWeekToWmiFromKybEc() {
    return KybPwrScheduleTask::getInstance().UpdateDeviceBootUpFullWeekToWmi();
}
