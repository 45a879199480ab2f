// Placeholder: these bodies fail until the mixed back-end family replaces this file.
// Each slot goes to the Super I/O or EC device function the model configuration names.
#include "mixed/multi_io_control.h"

namespace boardio {

int MultiIoControl::GetTemperature(int, float*) { return 0; }
int MultiIoControl::GetFanSpeed(int, int*) { return 0; }
int MultiIoControl::GetVoltage(int, unsigned int, unsigned int, float*) { return 0; }
int MultiIoControl::GpioQueryId(unsigned int, int) { return 0; }
int MultiIoControl::GpioGetDirection(unsigned int, bool*, int) { return 0; }
int MultiIoControl::GpioSetDirection(unsigned int, bool, int) { return 0; }
int MultiIoControl::GpioGetLevel(unsigned int, bool*, int) { return 0; }
int MultiIoControl::GpioSetLevel(unsigned int, bool, int) { return 0; }
int MultiIoControl::GpioSetNodeExport(int) { return 0; }
int MultiIoControl::GpioGetExtIoSupportByVORDAN(bool*) { return 0; }
int MultiIoControl::PowerScheduleSet(int, int, int, int, int, int, int, bool) { return 0; }
int MultiIoControl::PowerScheduleGet(int, int*, int*, int*, int*, int*, int*) { return 0; }
int MultiIoControl::PowerScheduleSetFullWeek(int, bool, int, int, int, int, int, int, int, int, int, int, int, int, int,
                                             int, bool) {
    return 0;
}
int MultiIoControl::PowerScheduleGetFullWeek(int, bool*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*,
                                             int*, int*, int*, int*) {
    return 0;
}
int MultiIoControl::UpdateDeviceBootUpFullWeekToWmi() { return 0; }
int MultiIoControl::EnableWatchdogTimer(unsigned int) { return 0; }
int MultiIoControl::DisableWatchdogTimer() { return 0; }
int MultiIoControl::SetWatchdogTimerValue(unsigned int) { return 0; }
int MultiIoControl::GetWatchdogTimerValue(unsigned int*) { return 0; }
int MultiIoControl::StartWatchdog(int) { return 0; }
int MultiIoControl::StopWatchdog() { return 0; }
int MultiIoControl::ClearWatchdogTimer() { return 0; }
int MultiIoControl::GetWatchdogStatus(bool*) { return 0; }

}  // namespace boardio
