// A timer source whose time the test moves: ticks run when the test calls
// tick(), a waiting thread goes on when the test calls release().
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "timer_source.h"

namespace wiztest {

class FakeTimerSource : public netheartbeat::TimerSource {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::chrono::milliseconds> intervals;  // of every start and wait
        std::function<void()> tick;
        int releases = 0;
        int waits = 0;
        bool cancelled = false;
        bool repeating = false;
    };

    explicit FakeTimerSource(std::shared_ptr<Shared> shared) : s_(std::move(shared)) {}

    void startRepeating(std::chrono::milliseconds interval, std::function<void()> tick) override {
        std::lock_guard lock(s_->mutex);
        s_->intervals.push_back(interval);
        s_->tick = std::move(tick);
        s_->repeating = true;
    }
    void stopRepeating() override {
        std::lock_guard lock(s_->mutex);
        s_->repeating = false;
    }
    // Bounded: a test that forgets to release does not hang.
    void wait(std::chrono::milliseconds interval) override {
        std::unique_lock lock(s_->mutex);
        s_->intervals.push_back(interval);
        ++s_->waits;
        s_->changed.notify_all();
        s_->changed.wait_for(lock, std::chrono::seconds(5), [this] { return s_->cancelled || s_->releases > 0; });
        if (s_->releases > 0) --s_->releases;
    }
    void cancel() override {
        std::lock_guard lock(s_->mutex);
        s_->cancelled = true;
        s_->changed.notify_all();
    }

private:
    std::shared_ptr<Shared> s_;
};

}  // namespace wiztest
