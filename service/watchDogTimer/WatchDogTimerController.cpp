/*
 * Keeps the hardware watchdog armed from a timer and applies changed settings once the settings
 * file holds them. init() hands the stored settings to the manager and runs the first tick; each
 * tick configures the driver and, while the watchdog is on, starts the timer for the next one. A
 * change goes through the store's write first and then through the same tick. The manager holds
 * the live enabled flag and timeout, so answers are read from it and not from the request.
 */
#include "WatchDogTimerController.h"

#include <QDebug>
#include <QPointer>
#include <memory>

#include "Linux/WatchdogTimerMgrLinux.h"
#include "XMLReadWriteControllerbase.h"
#include "watchdog_timeout.h"

namespace WatchDogTimer {

// Without a store the shared instance is used. Building the manager already tries to open the
// device.
WatchDogTimerController::WatchDogTimerController(dataB::XMLReadWriteControllerbase* store, QObject* parent)
    : QObject(parent),
      store_(store ? store : dataB::XMLReadWriteControllerbase::Inst()),
      manager_(std::make_unique<WatchdogTimerMgrLinux>(this)) {
    connect(&tickTimer_, &DescriptorTimer::timeout, this, &WatchDogTimerController::WdtTickTimerHandler);
}

WatchDogTimerController::~WatchDogTimerController() {
    ReleaseWatchDogTimer();
    // The manager is also a QObject child of this object. Destroying it here takes it off the
    // child list, so ~QObject does not delete it a second time.
    manager_.reset();
}

bool WatchDogTimerController::init() {
    const bool available = DriverAvailibility();
    if (available) {
        const int* setting = store_->getAdvanceSetting();
        const QByteArray path = store_->getAppPath().toUtf8();
        manager_->SetAdvancedSettings(setting[0] != 0, setting[1] != 0, setting[2], path.constData());
        WdtTickTimerHandler();
    }
    return available;
}

bool WatchDogTimerController::DriverAvailibility() {
    // A successful open is remembered and not repeated, while a failed one leaves 0, so the next
    // call tries again. Either way the result is written to the dependency file.
    if (driverStatus_ == 0) {
        if (!CheckDriverAvailibility()) {
            store_->setDrvDependencySetting(0);
            store_->writeXML(XMLFileType::WDT_PLT_DEPENDENCY);
            qInfo("Driver Not Present");
            return false;
        }
        driverStatus_ = 1;
    }
    store_->setDrvDependencySetting(driverStatus_);
    store_->writeXML(XMLFileType::WDT_PLT_DEPENDENCY);
    return true;
}

bool WatchDogTimerController::CheckDriverAvailibility() { return manager_->IsWdtDriverDeviceOpen(); }

void WatchDogTimerController::WdtTickTimerHandler() {
    if (tickTimer_.isActive()) tickTimer_.stop();
    // Comes before the flag is read, because configuring can clear it: a timeout out of range or a
    // refused reload turns the watchdog off.
    manager_->ConfigureWatchDogTimer();
    // A refused reload has cleared the flag: no re-arm until the next change.
    if (!manager_->GetHwWdtEnabled()) return;
    // The flag stays set when the driver's key could not be acquired, so the timer still starts
    // and the next tick tries again.
    const int interval = rearmIntervalMs(manager_->GetHwWDTTimeOutValue());
    if (interval > 0) tickTimer_.start(interval);
}

AdvancedStatus WatchDogTimerController::currentAnswer(bool taken) const {
    return AdvancedStatus{manager_->GetHwWdtEnabled() ? 1 : 0, manager_->GetHwWDTTimeOutValue(),
                          manager_->GetRestartEnabled() ? 1 : 0, taken ? 1 : 0};
}

void WatchDogTimerController::changeSettings(const int* setting, const QString& applicationPath,
                                             std::function<void(const AdvancedStatus&)> answer) {
    // Copied out of the caller's array, because the write's callback may run after that array is
    // gone.
    const int show = setting[0], enable = setting[1], timeout = setting[2];
    // Only these fields, applied to the file as it stands.
    store_->setShowStartup(show);
    store_->setAppPath(applicationPath);
    store_->setAdvanceSetting(enable, timeout);
    // Applied only once the file holds it: a change the file did not take
    // is neither armed nor kept, and the answer says so. Inside a link's
    // pass the write, and so this, waits for the pass's end.
    QPointer<WatchDogTimerController> self(this);
    store_->requestWrite(XMLFileType::WDT_ADVANCED_SETTING, [self, show, enable, timeout, applicationPath,
                                                           answer = std::move(answer)](bool written) {
        // If the controller was destroyed while the write was pending, no answer is given at all.
        if (!self) return;
        answer(self->applyStored(show, enable, timeout, applicationPath, written));
    });
}

AdvancedStatus WatchDogTimerController::applyStored(int show, int enable, int timeout, const QString& applicationPath,
                                                    bool written) {
    // Neither the manager nor the timer is touched here, so the watchdog goes on with its earlier
    // settings.
    if (!written) {
        qCritical("Advanced settings could not be written: the change is not applied");
        const AdvancedStatus kept = currentAnswer(false);
        qInfo() << "Status of Advance Setting change [" << false << "] WDT Enable [" << (kept.wdtEnabled != 0)
                << "] ShowStartUp[" << (kept.showStartup != 0) << "]";
        return kept;
    }
    const QByteArray path = applicationPath.toUtf8();
    const bool result = manager_->SetAdvancedSettings(show != 0, enable != 0, timeout, path.constData());
    const bool showStartup = manager_->GetRestartEnabled();
    // The tick can clear the enabled flag but leaves the timeout alone. A request to enable with a
    // timeout out of range is thus answered with enabled 0, the requested timeout and a result of
    // 1.
    const int armed = manager_->GetHwWDTTimeOutValue();

    WdtTickTimerHandler();
    // Read after the tick: a timeout the driver cannot take, or a reload it
    // refused, leaves the watchdog off, and the answer says so.
    const bool enabled = manager_->GetHwWdtEnabled();

    qInfo() << "Status of Advance Setting change [" << result << "] WDT Enable [" << enabled << "] ShowStartUp["
            << showStartup << "]";
    return AdvancedStatus{enabled ? 1 : 0, armed, showStartup ? 1 : 0, result ? 1 : 0};
}

AdvancedStatus WatchDogTimerController::ReloadSetting(int* setting, QString applicationPath) {
    // Shared with the callback, which may run after this method has returned. In that case the
    // caller gets the settings as they were, marked as not taken, and the late answer still has a
    // valid place to go.
    auto answer = std::make_shared<AdvancedStatus>(currentAnswer(false));
    changeSettings(setting, applicationPath, [answer](const AdvancedStatus& s) { *answer = s; });
    return *answer;
}

void WatchDogTimerController::onAdvancedSettingChange(int* setting, const QString& applicationPath,
                                                      AdvancedSettingsStatus& status) {
    qInfo("Advanced Setting is Changed from Application");
    qInfo() << "Ready to change Advance Setting showApp" << setting[0] << "WdtEnabled" << setting[1] << "timeoutvalue"
            << setting[2];
    // Filled when the write's result is told: at once, or at the end of the
    // link's pass, before the receiver's own answer, which keeps `status`
    // until then.
    status = currentAnswer(false);
    AdvancedSettingsStatus* answer = &status;
    changeSettings(setting, applicationPath, [answer](const AdvancedStatus& s) { *answer = s; });
}

void WatchDogTimerController::disable_watchdog_timer(int* setting, const QString& applicationPath,
                                                     AdvancedSettingsStatus&) {
    qInfo() << "Disable watchdog timer immediately"
            << " WdtEnabled" << setting[1] << " timeoutvalue" << setting[2];
    const QByteArray path = applicationPath.toUtf8();
    // The flag is forced to false whatever setting[1] says, and the next tick then stops the
    // driver and starts no timer. Nothing is written to the store, so init() would read the stored
    // setting again.
    const bool result = manager_->SetAdvancedSettings(setting[0] != 0, false, setting[2], path.constData());
    const bool enabled = manager_->GetHwWdtEnabled();
    const bool showStartup = manager_->GetRestartEnabled();
    WdtTickTimerHandler();
    qInfo() << "Status of Advance Setting [" << result << "] WDT Enable [" << enabled << "] ShowStartUp[" << showStartup
            << "]";
}

void WatchDogTimerController::getWDTDriverStatus(int& val) { val = driverStatus_; }

void WatchDogTimerController::ReleaseWatchDogTimer() {
    // The timer stops first so that no tick can arm the watchdog again, and the driver is stopped
    // before its device is closed.
    if (tickTimer_.isActive()) tickTimer_.stop();
    manager_->StopWdtDriverDevice();
    manager_->releaseWatchDog();
}

}  // namespace WatchDogTimer
