// Watchdog.
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

// The limits come in the order delay, clear, reset, the same as the arguments of `_WDogStart`.
int _GetWatchdogCapability(void* handle, int* maxDelay, int* maxClear, int* maxReset) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.GetWatchdogCapability(maxDelay, maxClear, maxReset); });
}

int _DisableWatchdogTimer(void* handle) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.DisableWatchdogTimer(); });
}

// Seconds are signed here but unsigned in the getter, so the two calls need variables of different
// types.
int _SetWatchdogTimerValue(void* handle, int seconds) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.SetWatchdogTimerValue(seconds); });
}

int _GetWatchdogTimerValue(void* handle, unsigned int* seconds) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetWatchdogTimerValue(seconds); });
}

// With `autoStart` set, the settings are stored and boardctld does the clearing, so the caller
// need not keep calling `_WDogClearTimer`.
int _WDogStart(void* handle, bool autoStart, int delayTime, int clearTime, int resetTime) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.WDogStart(autoStart, delayTime, clearTime, resetTime); });
}

int _WDogStop(void* handle) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.WDogStop(); });
}

int _WDogClearTimer(void* handle) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.WDogClearTimer(); });
}

// A return of 1 means the query worked, not that the service runs; that answer is in `running`.
int _WDogGetWdtServiceStatus(void* handle, bool* running) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.WDogGetWdtServiceStatus(running); });
}

// Reset comes before clear here, the other way round from `_WDogStart`. Stored values of delay 30,
// clear 10 and reset 60 come back as 30, 60, 10, so don't pass them on by position.
int _GetWdtConfigData(void* handle, int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.GetWdtConfigData(switchOn, delayTime, resetTime, clearTime); });
}
