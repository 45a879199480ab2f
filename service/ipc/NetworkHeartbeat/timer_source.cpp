/*
 * Serves two unrelated kinds of interval: a repeating QTimer that calls back on an event loop, and
 * a blocking wait that another thread can end. They share no state, so cancelling leaves a
 * repeating timer running and stopping that timer wakes no waiter.
 */
#include "timer_source.h"

#include <QTimer>
#include <condition_variable>
#include <mutex>

namespace netheartbeat {

namespace {

class SystemTimerSource : public TimerSource {
public:
    void startRepeating(std::chrono::milliseconds interval, std::function<void()> tick) override {
        // Made on first use, so it belongs to the thread whose loop runs it.
        if (!timer_) timer_ = std::make_unique<QTimer>();
        // Drops the tick of an earlier start; otherwise both would run on each timeout.
        QObject::disconnect(timer_.get(), nullptr, nullptr, nullptr);
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), std::move(tick));
        timer_->start(interval);
    }
    void stopRepeating() override {
        if (timer_) timer_->stop();
    }
    void wait(std::chrono::milliseconds interval) override {
        std::unique_lock lock(mutex_);
        // The predicate absorbs spurious wakeups, and since the flag is not reset, a wait begun
        // after the cancel returns at once.
        woken_.wait_for(lock, interval, [this] { return cancelled_; });
    }
    void cancel() override {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        woken_.notify_all();
    }

private:
    std::unique_ptr<QTimer> timer_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<TimerSource> systemTimerSource() { return std::make_unique<SystemTimerSource>(); }

}  // namespace netheartbeat
