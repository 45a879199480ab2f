// Watchdog: slots 16 to 23, and the stored watchdog settings.
#include "config/config_store.h"
#include "core/cmutex.h"
#include "core/exports_common.h"

using namespace boardio;

BOARDIO_API int HwmEnableWatchdogTimer(unsigned int seconds) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.EnableWatchdogTimer(seconds); });
}

BOARDIO_API int HwmDisableWatchdogTimer(void) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.DisableWatchdogTimer(); });
}

BOARDIO_API int HwmSetWatchdogTimerValue(unsigned int seconds) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.SetWatchdogTimerValue(seconds); });
}

BOARDIO_API int HwmGetWatchdogTimerValue(unsigned int* seconds) {
    return withBackEnd(
        [&](IoController&, IoControlBase& io) { return anyNull(seconds) ? -1 : io.GetWatchdogTimerValue(seconds); });
}

BOARDIO_API int WDogStart(int seconds) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.StartWatchdog(seconds); });
}

BOARDIO_API int WDogStop(void) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.StopWatchdog(); });
}

BOARDIO_API int WDogClearTimer(void) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.ClearWatchdogTimer(); });
}

BOARDIO_API int WDogGetWdtServiceStatus(bool* running) {
    return withBackEnd(
        [&](IoController&, IoControlBase& io) { return anyNull(running) ? -1 : io.GetWatchdogStatus(running); });
}

// No board lock: every write replaces config.xml in one rename, so a read
// sees one whole file, and boardctld's start reads it before its first clear.
BOARDIO_API int HwmGetWdtConfigData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    return ConfigGetWdtData(switchOn, delayTime, resetTime, clearTime);
}

// Under the board lock: writers of config.xml read, change and replace it in turn.
BOARDIO_API int HwmSetWdtConfigData(int switchOn, int delayTime, int resetTime, int clearTime) {
    CMutex lock("HwmSetWdtConfigData");
    return lock.ExecuteWith4Param(switchOn, delayTime, resetTime, clearTime, &ConfigSetWdtData);
}
