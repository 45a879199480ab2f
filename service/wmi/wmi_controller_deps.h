// What the WMI controller needs from outside besides the driver: the time
// it paces itself by, the EAPI board-model check, the failover controllers
// it starts and stops, and where it sees the network interfaces. The
// service passes the real ones (defaultWmiControllerDeps()); tests pass
// their own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "common/net_interfaces.h"
#include "wmi/kyb_wmi_interface.h"

class QObject;

namespace dataB {
class XMLReadWriteControllerbase;
}

namespace WmiC {

class WmiClock {
public:
    virtual ~WmiClock() = default;
    // Between two queued driver calls.
    virtual std::chrono::milliseconds pacing() const { return std::chrono::milliseconds(5000); }
    // Before the EDIDs are read again once a secondary display is named.
    virtual std::chrono::milliseconds edidDelay() const { return std::chrono::milliseconds(5000); }
    // Runs `then` on `context`'s thread once `duration` has passed (the
    // EDID delay); the caller goes on at once. The worker's pause is its own.
    virtual void after(std::chrono::milliseconds duration, QObject* context, std::function<void()> then);
};

// The EAPI library's board-model question: 0 and *supported set when the
// library answered, any other status (the flag untouched) when it did not.
class ModelCheck {
public:
    virtual ~ModelCheck() = default;
    virtual unsigned int IsModelSupported(bool* supported) = 0;
};

// The heartbeat and pairing controllers, as the port status drives them.
class FailoverPeers {
public:
    virtual ~FailoverPeers() = default;
    virtual void setHeartBeatSendStatus(bool sending) = 0;
    virtual void refreshPairing() = 0;
};

struct WmiControllerDeps {
    std::shared_ptr<iKybWmiInterface> methods;  // none: the platform is not capable
    dataB::XMLReadWriteControllerbase* settings = nullptr;
    std::shared_ptr<ModelCheck> modelCheck;
    std::shared_ptr<FailoverPeers> peers;              // none: nothing to start or stop yet
    playerfailover::InterfaceSource interfaces;        // empty: the system's
    std::shared_ptr<WmiClock> clock;                   // none: the real one
};

// The service's own: the WMI methods over libhdmictl, the process's
// settings store, the EAPI check, the system's interfaces, real time.
WmiControllerDeps defaultWmiControllerDeps();

}  // namespace WmiC
