// The power-on wake kept by the firmware as RTC wake options, written and
// read through the firmware-setup bridge.
#include "fwsetup/wmi_control.h"
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

using boardio::wmicontrol::WmiControl;

int FirmwareSet(int freq, int date, int dow, int hour, int minute, int second) {
    if (!IsSupportPowerOn()) return -2;
    if (freq < kFreqDisabled || freq > kFreqMonthly) return -1;
    // The firmware knows the weekdays 0 (Sunday) to 6.
    if (freq == kFreqWeekly && (dow < 0 || dow > 6)) return -1;
    auto& w = WmiControl::getInstance();
    // The options land together for every other writer (the caller holds a
    // firmware operation); one that fails leaves those before it written,
    // which the log tells.
    int written = 0;
    auto set = [&](int (WmiControl::*option)(int), int value) {
        if ((w.*option)(value) != 1) return false;
        ++written;
        return true;
    };
    bool ok = set(&WmiControl::SetRtcWakeMode, freq);
    if (ok && freq == kFreqDisabled) return 1;
    if (ok && freq == kFreqWeekly) ok = set(&WmiControl::SetRtcWakeDay, dow);
    if (ok && freq == kFreqMonthly) ok = set(&WmiControl::SetFixedTimeDay, date);
    ok = ok && set(&WmiControl::SetFixedTimeHour, hour) && set(&WmiControl::SetFixedTimeMin, minute) &&
         set(&WmiControl::SetFixedTimeSec, second);
    if (ok) return 1;
    if (written > 0)
        Log_Error(kLogTag, "SetDevicePowerOn failed part way: the firmware holds %d of its wake options written", written);
    return 0;
}

int FirmwareGet(PWSCHEDULE_DATA* entry) {
    if (!IsSupportPowerOn()) return -2;
    auto& w = WmiControl::getInstance();
    int mode = 0;
    if (!w.GetRtcWakeMode(&mode)) return 0;
    entry->freq = mode;
    if (mode == kFreqDisabled) return 1;
    if (!w.GetFixedTimeHour(&entry->hour) || !w.GetFixedTimeMin(&entry->minute) || !w.GetFixedTimeSec(&entry->second))
        return 0;
    switch (mode) {
        case kFreqSingle:
        case kFreqDaily:
            return 1;
        case kFreqWeekly:
            return w.GetRtcWakeDay(&entry->dow) ? 1 : 0;
        case kFreqMonthly:
            return w.GetFixedTimeDay(&entry->date) ? 1 : 0;
        default:
            return 0;
    }
}

}  // namespace

bool IsSupportPowerOn() { return WmiControl::getInstance().isWmiSupport(); }

const PowerOnWake& FirmwareWake() {
    static const PowerOnWake wake{FirmwareSet, FirmwareGet, kLogTag};
    return wake;
}

int PowerScheduleTask::SetDevicePowerOn(int freq, int date, int dow, int hour, int minute, int second) {
    return wake_.set(freq, date, dow, hour, minute, second);
}

int PowerScheduleTask::GetDevicePowerOn(PWSCHEDULE_DATA* entry) { return wake_.get(entry); }

}  // namespace powerscheduletask
