// The watchdog keeper's driver side: the current watchdog settings and every
// operation on the hardware watchdog. The keeper reaches it only through
// this interface.
#pragma once

#include <QtPlugin>

class iWatchdogTimerMgr {
public:
    virtual int GetHwWDTTimeOutValue() = 0;  // seconds
    virtual bool GetHwWdtEnabled() = 0;
    virtual bool GetRestartEnabled() = 0;  // the desktop program shows at start
    virtual bool GetHwSettingsSavedSuccessfully() = 0;
    virtual bool SetAdvancedSettings(bool showStartup, bool wdtEnabled, int timeout, const char* applicationPath) = 0;
    virtual bool IsWdtDriverDeviceOpen() = 0;
    virtual bool IsWdtDeviceKeyAcquired() = 0;
    virtual void CloseWdtDriverDevice() = 0;
    virtual void StopWdtDriverDevice() = 0;
    // Reloads and starts the watchdog when enabled, stops it otherwise.
    virtual bool ConfigureWatchDogTimer() = 0;
    virtual void releaseWatchDog() = 0;
    virtual ~iWatchdogTimerMgr() = default;
};

Q_DECLARE_INTERFACE(iWatchdogTimerMgr, "iWatchdogTimerMgr")
