// Placeholder: these bodies fail until the watchdog family replaces this file.
// Locked: EcWDT::WatchDogTimer* (slot 20 enables the timer).
#include "ec/io_ec_control.h"

namespace boardio {

int IoEcControl::EnableWatchdogTimer(unsigned int) { return 0; }
int IoEcControl::DisableWatchdogTimer() { return 0; }
int IoEcControl::SetWatchdogTimerValue(unsigned int) { return 0; }
int IoEcControl::GetWatchdogTimerValue(unsigned int*) { return 0; }
int IoEcControl::StartWatchdog(int) { return 0; }
int IoEcControl::StopWatchdog() { return 0; }
int IoEcControl::ClearWatchdogTimer() { return 0; }
int IoEcControl::GetWatchdogStatus(bool*) { return 0; }

}  // namespace boardio
