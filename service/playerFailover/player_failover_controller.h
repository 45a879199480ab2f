// The switch of the whole failover function. At start it starts discovery
// and, with failover switched on in the settings, pairing and heartbeats;
// later it follows the desktop's on/off setting and the port manager's
// start request at the beginning of a wizard configuration.
//
// The service connects notifyClearMulticastList() to discovery's
// clearMulticastList(), and the desktop's setting and the port manager's
// notifyPlayerFailoverStart(int) to onPlayerFailoverSettingChange(int).
#pragma once

#include <QObject>
#include <memory>

#include "failover_deps.h"

namespace playerfailover {

class PlayerFailoverController : public QObject {
    Q_OBJECT

public:
    // The service's, made on first use on the service's controllers; not to
    // be deleted. Making it also plugs the pairing controller into the WMI
    // controller and discovery (plugFailoverPeers).
    static PlayerFailoverController* getInst();

    // Connects discovery's list signal to the pairing controller (direct).
    explicit PlayerFailoverController(FailoverDeps deps, QObject* parent = nullptr);

    bool getPlayerFailoverStatus();
    void init();

signals:
    void notifyClearMulticastList();

public slots:
    void onPlayerFailoverSettingChange(int value);

private:
    void startHeartBeatSending();

    FailoverDeps deps_;
    std::shared_ptr<WmiC::WmiController> wmi_;
    bool failoverStatus_ = false;
};

}  // namespace playerfailover
