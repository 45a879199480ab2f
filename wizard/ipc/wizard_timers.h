// Where the wizard takes its timing from: the command link's resend and
// flush ticks and the listener rebuild's pause. Qt timers and real sleeps
// unless a test set a source of its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace wizardtime {

// A repeating timer on the thread that made it.
class Ticker {
public:
    virtual ~Ticker() = default;
    // (Re)starts: tick every interval until stop().
    virtual void start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual std::chrono::milliseconds interval() const = 0;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<Ticker> makeTicker() = 0;
    // Blocks the calling thread for the interval.
    virtual void pause(std::chrono::milliseconds interval) = 0;
};

// The process's source.
TimerSource& timers();
// Replaces it for objects made afterwards; nullptr goes back to Qt's.
void setTimerSource(std::shared_ptr<TimerSource> source);

}  // namespace wizardtime
