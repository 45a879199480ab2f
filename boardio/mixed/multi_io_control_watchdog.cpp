// Mixed back-end watchdog (slots 16-23): the chip the watchdog I/O type
// names. StartWatchdog sets the timeout on the Super I/O and enables the
// timer on the EC, as those back-ends do.
#include "mixed/multi_io_control.h"

namespace boardio {

int MultiIoControl::EnableWatchdogTimer(unsigned int seconds) {
    return chip(static_cast<IO_TYPE>(wdtIoType)).EnableWatchdogTimer(seconds);
}
int MultiIoControl::DisableWatchdogTimer() { return chip(static_cast<IO_TYPE>(wdtIoType)).DisableWatchdogTimer(); }
int MultiIoControl::SetWatchdogTimerValue(unsigned int seconds) {
    return chip(static_cast<IO_TYPE>(wdtIoType)).SetWatchdogTimerValue(seconds);
}
int MultiIoControl::GetWatchdogTimerValue(unsigned int* seconds) {
    return chip(static_cast<IO_TYPE>(wdtIoType)).GetWatchdogTimerValue(seconds);
}
int MultiIoControl::StartWatchdog(int seconds) { return chip(static_cast<IO_TYPE>(wdtIoType)).StartWatchdog(seconds); }
int MultiIoControl::StopWatchdog() { return chip(static_cast<IO_TYPE>(wdtIoType)).StopWatchdog(); }
int MultiIoControl::ClearWatchdogTimer() { return chip(static_cast<IO_TYPE>(wdtIoType)).ClearWatchdogTimer(); }
int MultiIoControl::GetWatchdogStatus(bool* running) {
    return chip(static_cast<IO_TYPE>(wdtIoType)).GetWatchdogStatus(running);
}

}  // namespace boardio
