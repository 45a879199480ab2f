// What the pairing controller, the failover switch and the HDMI port
// manager need from outside: the settings store, the heartbeat and
// discovery controllers, the paired-status notices, the WMI controller and
// the own record. The service takes its process-wide ones (a null or empty
// member); tests hand in controllers of their own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "common/kyb_detail.h"

namespace dataB {
class XMLReadWriteControllerbase;
}
namespace heartbeat {
class HeartBeatController;
}
namespace multicast {
class MulticastMessageController;
}
namespace WmiC {
class WmiController;
}
class SendHBDownNotification;

namespace playerfailover {

class KYBPairingController;

struct PairingDeps {
    dataB::XMLReadWriteControllerbase* settings = nullptr;
    heartbeat::HeartBeatController* heartbeat = nullptr;
    multicast::MulticastMessageController* discovery = nullptr;
    SendHBDownNotification* notices = nullptr;
    std::function<ConfigKYBDetail()> ownRecord;  // empty: a fresh KYBEDIDInfo's record
};

struct FailoverDeps {
    dataB::XMLReadWriteControllerbase* settings = nullptr;
    heartbeat::HeartBeatController* heartbeat = nullptr;
    multicast::MulticastMessageController* discovery = nullptr;
    KYBPairingController* pairing = nullptr;
    std::function<std::shared_ptr<WmiC::WmiController>()> wmi;  // empty: the service's
};

struct PortManagerDeps {
    dataB::XMLReadWriteControllerbase* settings = nullptr;
    multicast::MulticastMessageController* discovery = nullptr;
    KYBPairingController* pairing = nullptr;
    std::shared_ptr<WmiC::WmiController> wmi;  // none: the service's
    // How long an unmet port check waits before it looks again.
    std::chrono::milliseconds retryInterval{2000};
};

// Fill every null or empty member with the service's own.
void fillServiceDefaults(PairingDeps& deps);
void fillServiceDefaults(FailoverDeps& deps);
void fillServiceDefaults(PortManagerDeps& deps);

// Plugs the pairing controller into the parts that call it back: the WMI
// controller's hot-plug road (heartbeat sending on and off, pairing refresh
// when HDMI port 1 connects) and discovery's own-record refresh.
void plugFailoverPeers(WmiC::WmiController& wmi, heartbeat::HeartBeatController& heartbeat,
                       multicast::MulticastMessageController& discovery, KYBPairingController& pairing);

}  // namespace playerfailover
