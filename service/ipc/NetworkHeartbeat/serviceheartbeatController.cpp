/*
 * Runs a loop on its own thread that emits the notice and then waits one interval on the timer
 * source, until stopping clears a flag and cuts the wait short.
 */
#include "serviceheartbeatController.h"

namespace serviceheartbeat {

serviceheartbeatController::serviceheartbeatController(std::unique_ptr<netheartbeat::TimerSource> timer)
    : timer_(std::move(timer)) {}

serviceheartbeatController::~serviceheartbeatController() { stopserviceheartbeat(); }

void serviceheartbeatController::stopserviceheartbeat() {
    running_ = false;
    // Cancelled after the flag is cleared, so the woken loop finds it false and ends; without it
    // the join could last a whole interval.
    timer_->cancel();
    if (thread_ && thread_->joinable()) thread_->join();
}

std::shared_ptr<serviceheartbeatController> serviceheartbeatController::getInst() {
    static const std::shared_ptr<serviceheartbeatController> instance = std::make_shared<serviceheartbeatController>();
    return instance;
}

void serviceheartbeatController::startserviceheartbeat() {
    if (thread_) return;
    running_ = true;
    thread_ = std::make_unique<std::thread>([this] { run(); });
}

void serviceheartbeatController::run() {
    while (running_) {
        emit notifyServiceHeartbeatToSocket();
        timer_->wait(kInterval);
    }
}

}  // namespace serviceheartbeat
