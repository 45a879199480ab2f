// A timer source for the wizard's harnesses: tickers that never fire and
// pauses that return at once, so nothing but the input moves the wizard.
#pragma once

#include <memory>

#include "wizard_timers.h"

namespace wizardfuzz {

class StillTicker final : public wizardtime::Ticker {
public:
    void start(std::chrono::milliseconds interval, std::function<void()>) override {
        interval_ = interval;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    std::chrono::milliseconds interval() const override { return interval_; }

private:
    std::chrono::milliseconds interval_{0};
    bool active_ = false;
};

class StillTimers final : public wizardtime::TimerSource {
public:
    std::unique_ptr<wizardtime::Ticker> makeTicker() override { return std::make_unique<StillTicker>(); }
    void pause(std::chrono::milliseconds) override {}
};

inline void useStillTimers() { wizardtime::setTimerSource(std::make_shared<StillTimers>()); }

}  // namespace wizardfuzz
