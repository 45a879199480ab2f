// What the own-address watch restarts in the service: the process's
// discovery, heartbeat and pairing controllers.
#pragma once

#include "NetworkHeartbeat/refresh_targets.h"

namespace src {

class ServiceRefreshTargets : public networkMonitor::RefreshTargets {
public:
    explicit ServiceRefreshTargets(bool failoverCapable) : failoverCapable_(failoverCapable) {}

    bool failoverCapable() const override { return failoverCapable_; }
    bool failoverSwitchOn() const override;
    void discoveryRefreshSender() override;
    void discoveryIpRefresh(bool clearList) override;
    void discoveryInit(bool selfFirst) override;
    void heartbeatIpRefresh() override;
    int connectedPortBits() override;
    void heartbeatInit(int connectedPorts) override;
    void pairingIpRefresh() override;

private:
    bool failoverCapable_;
};

}  // namespace src
