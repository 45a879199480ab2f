// Tells the desktop program once per second that the service runs: a
// thread of its own emits the notice, and the direct wiring builds and
// sends it in that thread.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "timer_source.h"

namespace serviceheartbeat {

class serviceheartbeatController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{1000};

    explicit serviceheartbeatController(std::unique_ptr<netheartbeat::TimerSource> timer =
                                            netheartbeat::systemTimerSource());
    ~serviceheartbeatController() override;

    static std::shared_ptr<serviceheartbeatController> getInst();

    // Starts the notice thread; later calls do nothing.
    void startserviceheartbeat();
    // Ends the notice thread and waits for it: the objects its notices run
    // through may then go. No notice follows, not even after a new start.
    void stopserviceheartbeat();

signals:
    void notifyServiceHeartbeatToSocket();

private:
    void run();

    std::unique_ptr<netheartbeat::TimerSource> timer_;
    std::atomic<bool> running_{true};
    std::unique_ptr<std::thread> thread_;
};

}  // namespace serviceheartbeat
