// Placeholder: these bodies fail until the watchdog family replaces this file.
// Locked: SioWDT::WatchDogTimer* (slot 20 sets the timer value).
#include "sio/io_sio_control.h"

namespace boardio {

int IoSioControl::EnableWatchdogTimer(unsigned int) { return 0; }
int IoSioControl::DisableWatchdogTimer() { return 0; }
int IoSioControl::SetWatchdogTimerValue(unsigned int) { return 0; }
int IoSioControl::GetWatchdogTimerValue(unsigned int*) { return 0; }
int IoSioControl::StartWatchdog(int) { return 0; }
int IoSioControl::StopWatchdog() { return 0; }
int IoSioControl::ClearWatchdogTimer() { return 0; }
int IoSioControl::GetWatchdogStatus(bool*) { return 0; }

}  // namespace boardio
