// Where the service-alive notice and the own-address watch take their
// intervals from: the system's clock and event loop, or a test's.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace netheartbeat {

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Calls tick every interval on the calling thread's event loop until
    // stopRepeating().
    virtual void startRepeating(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    virtual void stopRepeating() = 0;
    // On a plain thread: waits one interval, or less once cancel() was called
    // (from any thread; later waits then return at once).
    virtual void wait(std::chrono::milliseconds interval) = 0;
    virtual void cancel() = 0;
};

std::unique_ptr<TimerSource> systemTimerSource();

}  // namespace netheartbeat
