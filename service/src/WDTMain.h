// The service's orchestrator: decides from the board's capabilities what
// runs, creates the controllers and threads in a fixed order, wires them
// (makeConnection, the one place every connection is made) and switches
// the watchdog off on the way out.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "common/advanced_status.h"

class QThread;
class HDMIPortManager;

namespace ipc {
class ConfigToolSocket;
}
namespace WatchDogTimer {
class WatchDogTimerController;
}
namespace WmiC {
class WmiController;
}
namespace serviceheartbeat {
class serviceheartbeatController;
}
namespace networkMonitor {
class networkMonitorController;
class RefreshTargets;
}
namespace playerfailover {
class PlayerFailoverController;
}

namespace src {

class WDTMain : public QObject {
    Q_OBJECT
public:
    // Made on the first call (main thread only); deleted by the service's stop.
    static WDTMain* getInst();
    ~WDTMain() override;

    bool getDriverAvailability() const { return driverAvailable_; }
    bool getPlatformCapability() const { return platformCapable_; }

    // Switches the hardware watchdog off where the service keeps it.
    void pubDisableWDT();
    // Runs the program directory's firewall script.
    void firewallSettings();
    void makeConnection(bool failoverCapable);

    // The script the firewall step runs, and whether it may be run: root
    // owns it and neither group nor others may change it.
    static QString firewallScriptPath();
    static bool firewallScriptTrusted(const std::string& path, QString& why);

signals:
    void notifyDisable_watchdog_timer(int* setting, QString applicationPath, AdvancedSettingsStatus& status);

private:
    WDTMain();
    static WDTMain* instance_;

    void startWizardLink();
    void stopWizardLink();

    ipc::UDPSocket socket_;
    ipc::ConfigToolSocket* wizardSocket_ = nullptr;
    QThread* wizardThread_ = nullptr;
    ipc::IPCMessageReceiver receiver_;
    ipc::IPCSocketSender sender_;
    std::shared_ptr<WatchDogTimer::WatchDogTimerController> keeper_;
    playerfailover::PlayerFailoverController* failover_ = nullptr;  // the process's, not owned
    HDMIPortManager* portManager_ = nullptr;
    std::shared_ptr<WmiC::WmiController> wmi_;
    std::shared_ptr<serviceheartbeat::serviceheartbeatController> alive_;
    std::shared_ptr<networkMonitor::networkMonitorController> addressWatch_;
    std::unique_ptr<networkMonitor::RefreshTargets> refreshTargets_;
    std::unique_ptr<ipc::KybListSource> kybList_;
    bool driverAvailable_ = true;
    bool platformCapable_ = false;
};

}  // namespace src
