// The heartbeat controller as the WMI controller drives it: sending on while
// HDMI port 1 is connected, off while it is not.
#pragma once

#include <functional>

#include "heartbeat_controller.h"
#include "wmi/wmi_controller_deps.h"

namespace heartbeat {

class HeartBeatFailoverPeers : public WmiC::FailoverPeers {
public:
    // refreshPairing: the pairing controller's refresh (empty: none yet).
    HeartBeatFailoverPeers(HeartBeatController* controller, std::function<void()> refreshPairing = {})
        : controller_(controller), refreshPairing_(std::move(refreshPairing)) {}

    void setHeartBeatSendStatus(bool sending) override { controller_->setHeartBeatSendStatus(sending); }
    void refreshPairing() override {
        if (refreshPairing_) refreshPairing_();
    }

private:
    HeartBeatController* controller_;
    std::function<void()> refreshPairing_;
};

}  // namespace heartbeat
