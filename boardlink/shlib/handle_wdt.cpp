// The hardware watchdog.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

// Exports the hardware watchdog: its limits, its timer value, and the start, stop, clear and
// status calls of the WDog group. Every function forwards one client call and keeps nothing
// between calls, so no order among them is enforced here.
int _GetWatchdogCapability(void* handle, int* maxDelay, int* maxClear, int* maxReset) {
    return forward(__func__, handle,
                   [&](TeskPipeClient& c) { return c.GetWatchdogCapability(maxDelay, maxClear, maxReset); });
}

int _DisableWatchdogTimer(void* handle) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.DisableWatchdogTimer(); });
}

int _SetWatchdogTimerValue(void* handle, int seconds) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.SetWatchdogTimerValue(seconds); });
}

int _GetWatchdogTimerValue(void* handle, unsigned int* seconds) {
    // Reads into an unsigned int, although the matching setter takes a signed one.
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetWatchdogTimerValue(seconds); });
}

int _WDogStart(void* handle, bool service, int delayTime, int clearTime, int resetTime) {
    // The times go as delay, clear, reset, the same order as in _GetWatchdogCapability.
    return forward(__func__, handle,
                   [&](TeskPipeClient& c) { return c.WDogStart(service, delayTime, clearTime, resetTime); });
}

int _WDogStop(void* handle) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.WDogStop(); });
}

int _WDogClearTimer(void* handle) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.WDogClearTimer(); });
}

int _WDogGetWdtServiceStatus(void* handle, bool* running) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.WDogGetWdtServiceStatus(running); });
}

int _GetWdtConfigData(void* handle, int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    // Here reset comes before clear, the reverse of _WDogStart. Passing these outputs on by
    // position would swap the two times without a compiler error.
    return forward(__func__, handle,
                   [&](TeskPipeClient& c) { return c.GetWdtConfigData(switchOn, delayTime, resetTime, clearTime); });
}
