// Watchdog. A start with automatic clear stores the settings and hands the
// clearing to boardctld; a stop stores the switch off, stops the hardware
// and tells boardctld.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "ctrl_service/ctrl_service.h"
#include "iolib/io_lib.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

int CHwIoAdapter::WatchdogStart(bool autoStart, int delayTime, int clearTime, int resetTime) {
    UTIL::Log_Debug(kTag, "WatchdogStart(autoStart=%s, delayTime=%i, clearTime=%i, resetTime=%i)",
                    autoStart ? "true" : "false", delayTime, clearTime, resetTime);
    int result = 0;
    guarded("WatchdogStart", [&] {
        if (!autoStart) {
            result = iolib::WDTStart(resetTime);
            return;
        }
        // boardctld reads these back, arms the hardware with the reset time
        // and clears it after the delay and then every clear time.
        if (iolib::SetWdtConfigData(1, delayTime, resetTime, clearTime) != 1) return;
        StartIoCtrlService();
        result = NotifyIoCtrlServiceWdtStart() ? 1 : 0;
    });
    return result;
}

int CHwIoAdapter::WatchdogStop() {
    int result = 0;
    guarded("WatchdogStop", [&] {
        // -1 keeps the stored times.
        if (iolib::SetWdtConfigData(0, -1, -1, -1) != 1) return;
        if (iolib::WDTStop() != 1) return;
        StartIoCtrlService();
        result = NotifyIoCtrlServiceWdtStop() ? 1 : 0;
    });
    return result;
}

int CHwIoAdapter::GetWatchdogCapability(int* maxDelay, int* maxClear, int* maxReset) {
    // The same limits on every board: delay and reset up to 255 s; the clear
    // time has no limit of its own.
    *maxDelay = 255;
    *maxClear = 0;
    *maxReset = 255;
    return 1;
}

int CHwIoAdapter::GetWatchdogTimerValue(unsigned int* seconds) {
    int result = 0;
    guarded("GetWatchdogTimerValue", [&] { result = iolib::GetWDTTimerValue(seconds); });
    return result;
}

int CHwIoAdapter::SetWatchdogTimerValue(unsigned int seconds) {
    UTIL::Log_Debug(kTag, "SetWatchdogTimerValue(timerLimiteSecs=%u)", seconds);
    int result = 0;
    guarded("SetWatchdogTimerValue", [&] { result = iolib::SetWDTTimerValue(seconds); });
    return result;
}

int CHwIoAdapter::DisableWatchdogTimer() {
    int result = 0;
    guarded("DisableWatchdogTimer", [&] { result = iolib::DisableWDTTimer(); });
    return result;
}

int CHwIoAdapter::WatchDogClearTime() {
    int result = 0;
    guarded("WatchDogClearTime", [&] { result = iolib::WDTClearTime(); });
    return result;
}

int CHwIoAdapter::GetWatchDogServiceStatus(bool* running) {
    int result = 0;
    guarded("GetWatchDogServiceStatus", [&] { result = iolib::WDTServiceStatus(running); });
    return result;
}
