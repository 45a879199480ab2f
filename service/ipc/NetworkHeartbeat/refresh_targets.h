// What the own-address watch restarts when the device gets a new address:
// discovery, heartbeats and pairing, and the stored failover switch. The
// service's start-up plugs in the real controllers.
#pragma once

namespace networkMonitor {

class RefreshTargets {
public:
    virtual ~RefreshTargets() = default;
    // Without failover capability discovery, heartbeats and pairing never run.
    virtual bool failoverCapable() const = 0;
    virtual bool failoverSwitchOn() const = 0;
    virtual void discoveryRefreshSender() = 0;
    virtual void discoveryIpRefresh(bool clearList) = 0;
    virtual void discoveryInit(bool selfFirst) = 0;
    virtual void heartbeatIpRefresh() = 0;
    // The connected-port bits of this device's own record.
    virtual int connectedPortBits() = 0;
    virtual void heartbeatInit(int connectedPorts) = 0;
    virtual void pairingIpRefresh() = 0;
};

}  // namespace networkMonitor
