// A kit clock that tests move by hand: timers fire and animations step
// only inside advance(), in time order, so timed behaviour is checked to
// the millisecond without waiting. A timer without a context always fires.
#pragma once

#include <QAbstractAnimation>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <vector>

#include "KitClock.h"

class ManualClock : public KitClock {
public:
    ManualClock() { KitClock::install(this); }
    ~ManualClock() override { KitClock::install(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void singleShot(int ms, QObject* context, std::function<void()> fn) override {
        timers_.push_back({now_ + ms, next_++, context != nullptr, context, std::move(fn)});
    }

    void start(QAbstractAnimation* animation) override {
        // Paused animations do not run on Qt's timer; advance() steps them.
        animation->start();
        animation->pause();
        animations_.push_back({animation, now_});
    }

    long long now() const { return now_; }
    size_t pendingTimers() const { return timers_.size(); }

    void advance(long long ms) {
        const long long target = now_ + ms;
        for (;;) {
            long long next = target + 1;
            for (const Timer& t : timers_) next = std::min(next, t.due);
            for (const Animation& a : animations_) {
                if (a.animation && a.animation->state() != QAbstractAnimation::Stopped)
                    next = std::min(next, a.started + a.animation->totalDuration());
            }
            if (next > target) break;
            now_ = std::max(now_, next);
            stepAnimations();
            fireDue();
        }
        now_ = target;
        stepAnimations();
    }

private:
    struct Timer {
        long long due;
        long long order;
        bool bound;  // a bound timer dies with its context
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    struct Animation {
        QPointer<QAbstractAnimation> animation;
        long long started;
    };

    void fireDue() {
        for (;;) {
            auto it = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (it == timers_.end() || it->due > now_) return;
            Timer timer = std::move(*it);
            timers_.erase(it);
            if (!timer.bound || timer.context) timer.fn();
        }
    }

    void stepAnimations() {
        // Finishing an animation can start another one: step a copy.
        std::vector<Animation> running = animations_;
        for (Animation& a : running) {
            if (a.animation && a.animation->state() != QAbstractAnimation::Stopped)
                a.animation->setCurrentTime(int(std::min<long long>(now_ - a.started, a.animation->totalDuration())));
        }
        animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                         [](const Animation& a) {
                                             return !a.animation || a.animation->state() == QAbstractAnimation::Stopped;
                                         }),
                          animations_.end());
    }

    long long now_ = 0;
    long long next_ = 0;
    std::vector<Timer> timers_;
    std::vector<Animation> animations_;
};
