#include "WDTMain.h"

#include <QThread>
#include <QtGlobal>

#include "NetworkHeartbeat/networkMonitorController.h"
#include "NetworkHeartbeat/serviceheartbeatController.h"
#include "PFOWizardTool/ConfigToolSocket.h"
#include "WatchDogTimerController.h"
#include "XMLReadWriteControllerbase.h"
#include "address_refresh.h"
#include "hdmi_port_manager.h"
#include "kyb_pairing_controller.h"
#include "player_failover_controller.h"
#include "common/program_directory.h"
#include "wmi/wmi_controller.h"

namespace src {
namespace {

// The desktop's device list is the pairing controller's.
class PairingListSource : public ipc::KybListSource {
public:
    QList<ConfigKYBDetail> getKybInfoList() override {
        return playerfailover::KYBPairingController::getInst()->getKybInfoList();
    }
};

}  // namespace

WDTMain* WDTMain::instance_ = nullptr;

WDTMain* WDTMain::getInst() {
    if (!instance_) instance_ = new WDTMain();
    return instance_;
}

WDTMain::WDTMain() {
    qInfo("Start");
    firewallSettings();

    auto* store = dataB::XMLReadWriteControllerbase::Inst();
    wmi_ = WmiC::WmiController::getInst();
    wmi_->IntializeComLibrary();

    platformCapable_ = wmi_->CheckPlatformCapability();
    if (!platformCapable_) {
        store->writeXML(XMLFileType::WDT_PLT_DEPENDENCY);
        qCritical("**********This platform is not supported**************");
        return;
    }

    if (wmi_->GetWdtDriverType() != 0) {
        // The embedded controller's watchdog: the service keeps none.
        store->readXML(XMLFileType::WDT_ADVANCED_SETTING);
    } else {
        keeper_ = std::make_shared<WatchDogTimer::WatchDogTimerController>(nullptr, this);
        // The keeper is armed from this read alone, made once: the service is
        // the file's one writer and replaces it whole, so nothing is between
        // two steps of a write now; a read without a verdict (its schema or
        // the check unusable) would not have one half a second later either,
        // and each try of a hung check costs seconds of the start.
        if (!store->readXML(XMLFileType::WDT_ADVANCED_SETTING))
            qCritical("Advanced settings not read: the watchdog stays off until the desktop changes them or the "
                      "service starts again");
        if (!keeper_->init()) {
            driverAvailable_ = false;
            qCritical("WDTDriver Is Not Available");
            return;
        }
    }

    store->setPltDependencySetting(1);
    wmi_->init();

    const int failover = wmi_->CheckPlayerFailoverCapability() ? 1 : 0;
    const int led = wmi_->CheckLedCapability() ? 1 : 0;
    const int serverMonitor = wmi_->CheckServerMonitorCapability() ? 1 : 0;
    const int advance = wmi_->CheckAdvanceSettingCapability() ? 1 : 0;
    const int alwaysWdt = wmi_->CheckAlwaysWDTCapability() ? 1 : 0;
    qInfo("Platform Capability PlayerFailover[%d], Led[%d], ServerMonitor[%d], Advance[%d], AlwaysWdt[%d]", failover,
          led, serverMonitor, advance, alwaysWdt);
    store->setPlayerFailoverSetting(failover);
    store->setHardwareLEDSupportSetting(led);
    store->setServerMonitorCapable(serverMonitor);
    store->setAdvancedSettingCapable(advance);
    store->setAlwaysWdtCapable(alwaysWdt);
    store->writeXML(XMLFileType::WDT_PLT_DEPENDENCY);

    if (failover) {
        store->readXML(XMLFileType::EDID_SETTING);
        store->readXML(XMLFileType::PAIRED_INFO);
        wmi_->InitializeEDIDList();
        wizardSocket_ = new ipc::ConfigToolSocket();
        wizardThread_ = new QThread();
        wizardSocket_->moveToThread(wizardThread_);
        connect(wizardThread_, &QThread::started, wizardSocket_, &ipc::ConfigToolSocket::initiateSocket);
        connect(wizardThread_, &QThread::finished, wizardSocket_, &QObject::deleteLater);
        connect(wizardSocket_, &QObject::destroyed, this, [this] { wizardSocket_ = nullptr; }, Qt::DirectConnection);
        failover_ = playerfailover::PlayerFailoverController::getInst();
        failover_->init();
        portManager_ = new HDMIPortManager();
    }

    alive_ = serviceheartbeat::serviceheartbeatController::getInst();
    alive_->startserviceheartbeat();

    kybList_ = std::make_unique<PairingListSource>();
    receiver_.setKybListSource(kybList_.get());
    refreshTargets_ = std::make_unique<ServiceRefreshTargets>(failover != 0);
    addressWatch_ = networkMonitor::networkMonitorController::getInst();
    addressWatch_->setRefreshTargets(refreshTargets_.get());

    makeConnection(failover != 0);
    // After the wiring, so that the stored display state reaches the port
    // manager.
    if (failover) {
        wmi_->SetCurrentDisplayState();
        wizardThread_->start(QThread::InheritPriority);
    }
    qInfo("End");
}

WDTMain::~WDTMain() {
    // Every thread that calls the receiver, the sender or the socket directly
    // ends before they go: the wizard link, the WMI worker, the alive notice.
    stopWizardLink();
    if (wmi_) wmi_->StopWMICallThread();
    if (alive_) alive_->stopserviceheartbeat();
    if (addressWatch_) addressWatch_->setRefreshTargets(nullptr);
    // The WMI worker calls the port manager directly: it has ended above.
    delete portManager_;
    portManager_ = nullptr;
    receiver_.setKybListSource(nullptr);

    addressWatch_.reset();
    alive_.reset();
    wmi_.reset();
    keeper_.reset();
    if (instance_ == this) instance_ = nullptr;
}

void WDTMain::stopWizardLink() {
    if (!wizardThread_) return;
    if (wizardThread_->isRunning()) {
        wizardThread_->quit();
        if (!wizardThread_->wait(3000)) {
            // Never destroyed while it runs, and it calls the receiver.
            qCritical("Wizard link thread did not end within 3000 ms; waiting for it");
            wizardThread_->wait();
        }
    } else {
        // Never started: the socket is not freed by a finish.
        delete wizardSocket_;
    }
    delete wizardThread_;
    wizardThread_ = nullptr;
}

void WDTMain::pubDisableWDT() {
    qInfo("Start");
    if (driverAvailable_) {
        qInfo("**********Drive Available**************");
        int* advanced = dataB::XMLReadWriteControllerbase::Inst()->getAdvanceSetting();
        advanced[1] = 0;  // watchdog enabled; memory only, the file keeps the user's choice
        AdvancedSettingsStatus answer{};
        emit notifyDisable_watchdog_timer(advanced, common::programDirectory(), answer);
    }
    qInfo("END");
}

}  // namespace src
