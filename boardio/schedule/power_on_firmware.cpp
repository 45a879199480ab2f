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
    if (!w.SetRtcWakeMode(freq)) return 0;
    if (freq == kFreqDisabled) return 1;
    if (freq == kFreqWeekly && !w.SetRtcWakeDay(dow)) return 0;
    if (freq == kFreqMonthly && !w.SetFixedTimeDay(date)) return 0;
    if (!w.SetFixedTimeHour(hour) || !w.SetFixedTimeMin(minute) || !w.SetFixedTimeSec(second)) return 0;
    return 1;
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
