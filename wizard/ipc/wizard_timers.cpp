#include "wizard_timers.h"

#include <QThread>
#include <QTimer>
#include <mutex>

namespace wizardtime {
namespace {

class QtTicker : public Ticker {
public:
    QtTicker() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A copy: the tick may restart this timer with another function.
            auto tick = tick_;
            if (tick) tick();
        });
    }
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override {
        tick_ = std::move(tick);
        timer_.start(interval);
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    std::chrono::milliseconds interval() const override { return timer_.intervalAsDuration(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

class QtSource : public TimerSource {
public:
    std::unique_ptr<Ticker> makeTicker() override { return std::make_unique<QtTicker>(); }
    void pause(std::chrono::milliseconds interval) override { QThread::msleep(static_cast<unsigned long>(interval.count())); }
};

std::mutex sourceMutex;
std::shared_ptr<TimerSource>& current() {
    // Never destroyed: the process's static controllers (the discovery
    // listener) still pause on it while the program's statics go at exit.
    static auto* source = new std::shared_ptr<TimerSource>(std::make_shared<QtSource>());
    return *source;
}

}  // namespace

TimerSource& timers() {
    std::lock_guard lock(sourceMutex);
    return *current();
}

void setTimerSource(std::shared_ptr<TimerSource> source) {
    std::lock_guard lock(sourceMutex);
    current() = source ? std::move(source) : std::make_shared<QtSource>();
}

}  // namespace wizardtime
