#include "WatchDogTimerController.h"

#include <QDebug>

#include "Linux/WatchdogTimerMgrLinux.h"
#include "XMLReadWriteControllerbase.h"
#include "watchdog_timeout.h"

namespace WatchDogTimer {

WatchDogTimerController::WatchDogTimerController(dataB::XMLReadWriteControllerbase* store, QObject* parent)
    : QObject(parent),
      store_(store ? store : dataB::XMLReadWriteControllerbase::Inst()),
      manager_(std::make_unique<WatchdogTimerMgrLinux>(this)) {
    connect(&tickTimer_, &DescriptorTimer::timeout, this, &WatchDogTimerController::WdtTickTimerHandler);
}

WatchDogTimerController::~WatchDogTimerController() {
    ReleaseWatchDogTimer();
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
    manager_->ConfigureWatchDogTimer();
    // A refused reload has cleared the flag: no re-arm until the next change.
    if (!manager_->GetHwWdtEnabled()) return;
    const int interval = rearmIntervalMs(manager_->GetHwWDTTimeOutValue());
    if (interval > 0) tickTimer_.start(interval);
}

AdvancedStatus WatchDogTimerController::ReloadSetting(int* setting, QString applicationPath) {
    store_->setShowStartup(setting[0]);
    store_->setAppPath(applicationPath);
    store_->setAdvanceSetting(setting[1], setting[2]);
    // A change that did not reach the file would be gone at the next start:
    // the desktop is told it was not taken. Inside a link's pass the write
    // waits for the pass's end, and the answer with it (see the receiver).
    const bool written = store_->requestWrite(XMLFileType::WDT_ADVANCED_SETTING, [](bool ok) {
        if (!ok) qCritical("Advanced settings could not be written");
    });

    const QByteArray path = applicationPath.toUtf8();
    const bool result =
        manager_->SetAdvancedSettings(setting[0] != 0, setting[1] != 0, setting[2], path.constData()) && written;
    const bool showStartup = manager_->GetRestartEnabled();
    const int timeout = manager_->GetHwWDTTimeOutValue();

    WdtTickTimerHandler();
    // Read after the tick: a timeout the driver cannot take, or a reload it
    // refused, leaves the watchdog off, and the answer says so.
    const bool enabled = manager_->GetHwWdtEnabled();

    qInfo() << "Status of Advance Setting change [" << result << "] WDT Enable [" << enabled << "] ShowStartUp["
            << showStartup << "]";
    return AdvancedStatus{enabled ? 1 : 0, timeout, showStartup ? 1 : 0, result ? 1 : 0};
}

void WatchDogTimerController::onAdvancedSettingChange(int* setting, const QString& applicationPath,
                                                      AdvancedSettingsStatus& status) {
    qInfo("Advanced Setting is Changed from Application");
    qInfo() << "Ready to change Advance Setting showApp" << setting[0] << "WdtEnabled" << setting[1] << "timeoutvalue"
            << setting[2];
    status = ReloadSetting(setting, applicationPath);
}

void WatchDogTimerController::disable_watchdog_timer(int* setting, const QString& applicationPath,
                                                     AdvancedSettingsStatus&) {
    qInfo() << "Disable watchdog timer immediately"
            << " WdtEnabled" << setting[1] << " timeoutvalue" << setting[2];
    const QByteArray path = applicationPath.toUtf8();
    const bool result = manager_->SetAdvancedSettings(setting[0] != 0, false, setting[2], path.constData());
    const bool enabled = manager_->GetHwWdtEnabled();
    const bool showStartup = manager_->GetRestartEnabled();
    WdtTickTimerHandler();
    qInfo() << "Status of Advance Setting [" << result << "] WDT Enable [" << enabled << "] ShowStartUp[" << showStartup
            << "]";
}

void WatchDogTimerController::getWDTDriverStatus(int& val) { val = driverStatus_; }

void WatchDogTimerController::ReleaseWatchDogTimer() {
    if (tickTimer_.isActive()) tickTimer_.stop();
    manager_->StopWdtDriverDevice();
    manager_->releaseWatchDog();
}

}  // namespace WatchDogTimer
