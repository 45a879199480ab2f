// The embedded controller's watchdog, each slot under the board lock.
#include "core/cmutex.h"
#include "ec/io_ec_control.h"
#include "watchdog/ec_wdt.h"

namespace boardio {

// Reaches the same controller call as StartWatchdog; the two slots differ in the lock name and in
// the signedness of seconds.
int IoEcControl::EnableWatchdogTimer(unsigned int seconds) {
    CMutex lock("EnableWatchdogTimer");
    return lock.ExecuteWith1Param(seconds, &EcWDT::WatchDogTimerEnableTimer);
}

int IoEcControl::DisableWatchdogTimer() {
    CMutex lock("DisableWatchdogTimer");
    return lock.ExecuteNoParam(&EcWDT::WatchDogTimerDisableTimer);
}

int IoEcControl::SetWatchdogTimerValue(unsigned int seconds) {
    CMutex lock("SetWatchdogTimerValue");
    return lock.ExecuteWith1Param(seconds, &EcWDT::WatchDogTimerSetTimerValue);
}

int IoEcControl::GetWatchdogTimerValue(unsigned int* seconds) {
    CMutex lock("GetWatchdogTimerValue");
    return lock.ExecuteWith1Param(seconds, &EcWDT::WatchDogTimerGetTimerValue);
}

// The value must not be negative: the cast would turn -1 into 4294967295 seconds before the
// controller code sees it.
int IoEcControl::StartWatchdog(int seconds) {
    CMutex lock("StartWatchdog");
    return lock.ExecuteWith1Param(static_cast<unsigned int>(seconds), &EcWDT::WatchDogTimerEnableTimer);
}

// Shares its controller call with DisableWatchdogTimer, so a change there affects both slots.
int IoEcControl::StopWatchdog() {
    CMutex lock("StopWatchdog");
    return lock.ExecuteNoParam(&EcWDT::WatchDogTimerDisableTimer);
}

// Clearing goes to the keep-alive call, not to the disable call that StopWatchdog uses.
int IoEcControl::ClearWatchdogTimer() {
    CMutex lock("ClearWatchdogTimer");
    return lock.ExecuteNoParam(&EcWDT::WatchDogTimerKeepAlive);
}

int IoEcControl::GetWatchdogStatus(bool* running) {
    CMutex lock("GetWatchdogStatus");
    return lock.ExecuteWith1Param(running, &EcWDT::WatchDogTimerGetStatus);
}

}  // namespace boardio
