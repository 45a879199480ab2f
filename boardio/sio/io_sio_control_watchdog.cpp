// The Super I/O chip's watchdog, each slot under the board lock.
#include "core/cmutex.h"
#include "sio/io_sio_control.h"
#include "watchdog/sio_wdt.h"

namespace boardio {

// Once the lock is had, the result is the chip step's own; without it the step does not run and
// the caller gets 0.
int IoSioControl::EnableWatchdogTimer(unsigned int seconds) {
    CMutex lock("EnableWatchdogTimer");
    return lock.ExecuteWith1Param(seconds, &SioWDT::WatchDogTimerEnableTimer);
}

int IoSioControl::DisableWatchdogTimer() {
    CMutex lock("DisableWatchdogTimer");
    return lock.ExecuteNoParam(&SioWDT::WatchDogTimerDisableTimer);
}

int IoSioControl::SetWatchdogTimerValue(unsigned int seconds) {
    CMutex lock("SetWatchdogTimerValue");
    return lock.ExecuteWith1Param(seconds, &SioWDT::WatchDogTimerSetTimerValue);
}

int IoSioControl::GetWatchdogTimerValue(unsigned int* seconds) {
    CMutex lock("GetWatchdogTimerValue");
    return lock.ExecuteWith1Param(seconds, &SioWDT::WatchDogTimerGetTimerValue);
}

int IoSioControl::StartWatchdog(int seconds) {
    // Same chip step as SetWatchdogTimerValue, logged under another name.
    CMutex lock("StartWatchdog");
    // The Super I/O start sets the timeout (the EC start enables the timer).
    return lock.ExecuteWith1Param(static_cast<unsigned int>(seconds), &SioWDT::WatchDogTimerSetTimerValue);
}

// Same chip step as DisableWatchdogTimer; only the name given to the lock, which its log lines
// carry, differs.
int IoSioControl::StopWatchdog() {
    CMutex lock("StopWatchdog");
    return lock.ExecuteNoParam(&SioWDT::WatchDogTimerDisableTimer);
}

// Clearing runs the chip's keep-alive step, not the disable step that StopWatchdog uses.
int IoSioControl::ClearWatchdogTimer() {
    CMutex lock("ClearWatchdogTimer");
    return lock.ExecuteNoParam(&SioWDT::WatchDogTimerKeepAlive);
}

// Check the result before *running: when the lock is not obtained, nothing is stored there.
int IoSioControl::GetWatchdogStatus(bool* running) {
    CMutex lock("GetWatchdogStatus");
    return lock.ExecuteWith1Param(running, &SioWDT::WatchDogTimerGetStatus);
}

}  // namespace boardio
