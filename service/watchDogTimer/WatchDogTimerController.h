// The watchdog keeper: on boards whose watchdog is the platform's watchdog
// device, the service keeps it alive itself. While the advanced settings
// enable it, every tick reloads and restarts the hardware watchdog and
// re-arms the tick timer to come again before the timeout runs out. A
// settings change is stored and applied at once; a disable request and the
// keeper's end stop the hardware watchdog. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "common/advanced_status.h"
#include "descriptor_timer.h"
#include "iWatchdogTimerMgr.h"

namespace dataB {
class XMLReadWriteControllerbase;
}

namespace WatchDogTimer {

class WatchDogTimerController : public QObject {
    Q_OBJECT
public:
    // The settings store is the process's one (Inst()) unless given.
    explicit WatchDogTimerController(dataB::XMLReadWriteControllerbase* store = nullptr, QObject* parent = nullptr);
    ~WatchDogTimerController() override;
    // Where the advanced settings are written.
    dataB::XMLReadWriteControllerbase* settings() const { return store_; }

    // Checks the driver (writing the driver-present flag) and, when it is
    // usable, applies the stored advanced settings with one tick. False:
    // the driver device cannot be used.
    bool init();
    bool DriverAvailibility();
    bool CheckDriverAvailibility();
    // setting: show at start, watchdog enabled, timeout (s). Stored, then
    // applied once the file holds it; inside a link's write pass it is
    // stored at the pass's end, and this answers the keeper's state as it
    // was, "not taken".
    AdvancedStatus ReloadSetting(int* setting, QString applicationPath);
    void ReleaseWatchDogTimer();

    // The re-arm timer, for those who look at what the keeper does.
    const DescriptorTimer& tickTimer() const { return tickTimer_; }
    iWatchdogTimerMgr* manager() const { return manager_.get(); }

public slots:
    // setting: show at start, watchdog enabled, timeout (s). `status` must
    // stay alive until the change's write is told (see the receiver).
    void onAdvancedSettingChange(int* setting, const QString& applicationPath, AdvancedSettingsStatus& status);
    // Stops the watchdog until the next settings change; status is left alone.
    void disable_watchdog_timer(int* setting, const QString& applicationPath, AdvancedSettingsStatus& status);
    void getWDTDriverStatus(int& val);
    void WdtTickTimerHandler();

private:
    // The keeper's state as it stands, with `taken` as the status.
    AdvancedStatus currentAnswer(bool taken) const;
    // Asks the store for the change; `answer` is told what was done once
    // the write's result is known.
    void changeSettings(const int* setting, const QString& applicationPath,
                        std::function<void(const AdvancedStatus&)> answer);
    AdvancedStatus applyStored(int show, int enable, int timeout, const QString& applicationPath, bool written);

    dataB::XMLReadWriteControllerbase* store_;
    int driverStatus_ = 0;  // 1 once the driver was found usable
    std::unique_ptr<iWatchdogTimerMgr> manager_;
    DescriptorTimer tickTimer_;
};

}  // namespace WatchDogTimer
