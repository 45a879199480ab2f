// What paces the server monitor's loop: a tick about once a second on a
// board, ticks a test hands out one by one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace serverMonitor {

class TickSource {
public:
    virtual ~TickSource() = default;
    // Blocks until the next tick is due; false once stop() was called (the
    // loop then ends).
    virtual bool waitForTick() = 0;
    // The loop has finished a tick (its checks and signals included).
    virtual void tickDone() {}
    // Wakes a waiting loop for good. Safe from any thread.
    virtual void stop() = 0;
};

// A tick every `interval`, cut short by stop(), so the worker's owner never
// waits out a whole interval to end it.
class IntervalTicks : public TickSource {
public:
    explicit IntervalTicks(std::chrono::milliseconds interval) : interval_(interval) {}
    bool waitForTick() override;
    void stop() override;

private:
    const std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
};

}  // namespace serverMonitor
