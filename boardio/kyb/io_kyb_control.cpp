/*
 * Answers the GPIO and watchdog calls for a board that has neither, with fixed results and without
 * touching hardware or taking the board lock. GPIO calls report -2, not supported, while watchdog
 * calls report 0, plain failure, so callers see the two cases differently.
 */
#include "kyb/io_kyb_control.h"

#include "config/log.h"

namespace boardio {

IoKybControl::IoKybControl() {
    // The same number as KYB_EC in IO_TYPE.
    ioType = 3;
    fanIoType = 3;
    Log_Debug("IoKybControl", "IoKybControl DEFAULT constructor");
}

const char* IoKybControl::GetName() { return "IoKybControl"; }

// The Kyb-EC has no GPIO.
int IoKybControl::GpioQueryId(unsigned int, int) { return -2; }
// The direction output is left unwritten, so callers must check the result before reading it.
int IoKybControl::GpioGetDirection(unsigned int, bool*, int) { return -2; }
int IoKybControl::GpioSetDirection(unsigned int, bool, int) { return -2; }
int IoKybControl::GpioGetLevel(unsigned int, bool*, int) { return -2; }
int IoKybControl::GpioSetLevel(unsigned int, bool, int) { return -2; }
int IoKybControl::GpioSetNodeExport(int) { return -2; }
int IoKybControl::GpioGetExtIoSupportByVORDAN(bool*) { return -2; }

// Nor a watchdog: failure, outputs untouched.
int IoKybControl::EnableWatchdogTimer(unsigned int) { return 0; }
// Stopping fails as well, so a caller can't take 0 to mean that a timer was running and is now
// off.
int IoKybControl::DisableWatchdogTimer() { return 0; }
int IoKybControl::SetWatchdogTimerValue(unsigned int) { return 0; }
int IoKybControl::GetWatchdogTimerValue(unsigned int*) { return 0; }
int IoKybControl::StartWatchdog(int) { return 0; }
int IoKybControl::StopWatchdog() { return 0; }
int IoKybControl::ClearWatchdogTimer() { return 0; }
int IoKybControl::GetWatchdogStatus(bool*) { return 0; }

}  // namespace boardio
