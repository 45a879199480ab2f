#include "server_monitor_timing.h"

namespace serverMonitor {

bool IntervalTicks::waitForTick() {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, interval_, [this] { return stopped_; });
    return !stopped_;
}

void IntervalTicks::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

}  // namespace serverMonitor
