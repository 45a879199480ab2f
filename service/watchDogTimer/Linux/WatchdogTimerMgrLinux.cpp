#include "WatchdogTimerMgrLinux.h"

#include <QtGlobal>

#include "TavriWdtlib.h"
#include "watchdog_timeout.h"

WatchdogTimerMgrLinux::WatchdogTimerMgrLinux(QObject* parent) : QObject(parent) { IsWdtDriverDeviceOpen(); }

bool WatchdogTimerMgrLinux::SetAdvancedSettings(bool showStartup, bool wdtEnabled, int timeout, const char*) {
    showStartup_ = showStartup;
    enabled_ = wdtEnabled;
    timeout_ = timeout;
    return true;
}

bool WatchdogTimerMgrLinux::IsWdtDriverDeviceOpen() {
    const bool opened = OpenWdtDevice();
    if (!opened) qInfo("Unable to open WDT device");
    return opened;
}

void WatchdogTimerMgrLinux::CloseWdtDriverDevice() { CloseWdtDevice(); }

bool WatchdogTimerMgrLinux::acquire() {
    if (key_ != 0) return true;  // kept from a refused release
    uint64_t key = 0;
    if (!AcquireWdt(&key)) return false;
    key_ = key;
    return true;
}

void WatchdogTimerMgrLinux::release() {
    if (ReleaseWdt(key_)) key_ = 0;
}

void WatchdogTimerMgrLinux::reloadAndStart() {
    timeoutSent_ = static_cast<uint16_t>(timeout_);
    if (!acquire()) return;
    const bool reloaded = ReloadAndStartWdt(key_, timeoutSent_);
    release();
    // Not reloaded: stop re-arming; the settings file keeps its value.
    if (!reloaded) enabled_ = false;
}

void WatchdogTimerMgrLinux::StopWdtDriverDevice() {
    if (!acquire()) return;
    StopWdt(key_);  // a refused stop is still followed by the release
    release();
}

bool WatchdogTimerMgrLinux::ConfigureWatchDogTimer() {
    if (enabled_ && !WatchDogTimer::isSendableTimeout(timeout_)) {
        // The driver's 16 bits would wrap it into another timeout, or leave
        // no time to reload before the deadline: keep the watchdog off.
        qCritical("WDT timeout %d s is outside %d to %d s: watchdog stopped", timeout_,
                  WatchDogTimer::kMinTimeoutSeconds, WatchDogTimer::kMaxTimeoutSeconds);
        enabled_ = false;
    }
    if (enabled_)
        reloadAndStart();
    else
        StopWdtDriverDevice();
    return true;
}

void WatchdogTimerMgrLinux::releaseWatchDog() {
    qInfo("Destructor called. Destroying the WDT Object");
    CloseWdtDriverDevice();
}
