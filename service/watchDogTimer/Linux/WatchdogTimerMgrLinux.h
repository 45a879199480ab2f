// The keeper's driver side on libwdtctl. Every driver operation acquires the
// watchdog's key first and releases it afterwards; a key whose release the
// driver refused is kept and used by the next operation instead of a new
// acquire. Main thread only, like libwdtctl itself.
#pragma once

#include <QObject>
#include <cstdint>

#include "iWatchdogTimerMgr.h"

class WatchdogTimerMgrLinux : public QObject, public iWatchdogTimerMgr {
    Q_OBJECT
    Q_INTERFACES(iWatchdogTimerMgr)
public:
    // Opens the device once.
    explicit WatchdogTimerMgrLinux(QObject* parent = nullptr);
    ~WatchdogTimerMgrLinux() override = default;

    int GetHwWDTTimeOutValue() override { return timeout_; }
    bool GetHwWdtEnabled() override { return enabled_; }
    bool GetRestartEnabled() override { return showStartup_; }
    bool GetHwSettingsSavedSuccessfully() override { return true; }
    bool SetAdvancedSettings(bool showStartup, bool wdtEnabled, int timeout, const char* applicationPath) override;
    bool IsWdtDriverDeviceOpen() override;
    bool IsWdtDeviceKeyAcquired() override { return true; }
    void CloseWdtDriverDevice() override;
    void StopWdtDriverDevice() override;
    bool ConfigureWatchDogTimer() override;
    void releaseWatchDog() override;

private:
    bool acquire();
    void release();
    void reloadAndStart();

    int timeout_ = 300;
    bool enabled_ = true;
    bool showStartup_ = true;
    uint64_t key_ = 0;  // 0: no key held
    uint16_t timeoutSent_ = 0;
};
