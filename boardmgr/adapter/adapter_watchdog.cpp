// Watchdog. A start with automatic clear stores the settings and hands the
// clearing to boardctld; a stop stores the switch off, stops the hardware
// and tells boardctld.
//
// Built so far: start and stop. The remaining operations are still to come:
// until then they fail with 0.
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

// --- still to come ---

int CHwIoAdapter::GetWatchdogCapability(int*, int*, int*) {
    return 0;  // watchdog family: not built yet
}

int CHwIoAdapter::GetWatchdogTimerValue(unsigned int*) {
    return 0;  // watchdog family: not built yet
}

int CHwIoAdapter::SetWatchdogTimerValue(unsigned int seconds) {
    UTIL::Log_Debug(kTag, "SetWatchdogTimerValue(timerLimiteSecs=%u)", seconds);
    return 0;  // watchdog family: not built yet
}

int CHwIoAdapter::DisableWatchdogTimer() {
    return 0;  // watchdog family: not built yet
}

int CHwIoAdapter::WatchDogClearTime() {
    return 0;  // watchdog family: not built yet
}

int CHwIoAdapter::GetWatchDogServiceStatus(bool*) {
    return 0;  // watchdog family: not built yet
}
