// The power-on wake kept by the firmware as RTC wake options.
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

int FirmwareSet(int, int, int, int, int, int) { return -2; }
int FirmwareGet(PWSCHEDULE_DATA*) { return -2; }

}  // namespace

// Until the firmware-setup bridge is in the tree there is no power-on wake.
bool IsSupportPowerOn() { return false; }

const PowerOnWake& FirmwareWake() {
    static const PowerOnWake wake{FirmwareSet, FirmwareGet, kLogTag};
    return wake;
}

int PowerScheduleTask::SetDevicePowerOn(int freq, int date, int dow, int hour, int minute, int second) {
    return wake_.set(freq, date, dow, hour, minute, second);
}

int PowerScheduleTask::GetDevicePowerOn(PWSCHEDULE_DATA* entry) { return wake_.get(entry); }

}  // namespace powerscheduletask
