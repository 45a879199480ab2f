// Watches the device's own IPv4 address once per second on the main
// thread; a new usable address restarts discovery, heartbeats and pairing
// and asks for the display back on the primary port.
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <memory>

#include "common/kyb_ip_address.h"
#include "refresh_targets.h"
#include "timer_source.h"

namespace networkMonitor {

class networkMonitorController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{1000};

    // Starts watching at once. Without targets only the switch is asked for.
    explicit networkMonitorController(RefreshTargets* targets = nullptr,
                                      std::unique_ptr<netheartbeat::TimerSource> timer =
                                          netheartbeat::systemTimerSource(),
                                      playerfailover::InterfaceSource interfaces = {});
    ~networkMonitorController() override;

    static std::shared_ptr<networkMonitorController> getInst();
    void setRefreshTargets(RefreshTargets* targets) { targets_ = targets; }

signals:
    void notifyNetworkUpSwitchToPrimaryPort();

public slots:
    void NetworkHeartbeatTickTimer();

private:
    uint32_t readAddress() const;

    RefreshTargets* targets_;
    std::unique_ptr<netheartbeat::TimerSource> timer_;
    playerfailover::InterfaceSource interfaces_;
    uint32_t current_ = 0;
    uint32_t previous_ = 0;
};

}  // namespace networkMonitor
