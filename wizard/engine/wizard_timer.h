// The wizard's shared tick as a signal, so the state routines and the
// drawing can each be connected to it. Its intervals come from one place:
// 1000 ms at construction, 3000 ms for the primary checks, 2000 ms for the
// failover and completion steps; tests hand in shorter ones.
#pragma once

#include <QObject>
#include <chrono>
#include <memory>

#include "wizard_timers.h"

namespace wizardengine {

struct WizardIntervals {
    std::chrono::milliseconds initial{1000};
    std::chrono::milliseconds primary{3000};
    std::chrono::milliseconds failover{2000};
};

class WizardTimer : public QObject {
    Q_OBJECT
public:
    explicit WizardTimer(std::chrono::milliseconds interval, QObject* parent = nullptr);

    // Keeps the current interval.
    void start();
    // Takes a new interval and (re)starts.
    void start(std::chrono::milliseconds interval);
    void stop();
    bool isActive() const { return ticker_->isActive(); }
    std::chrono::milliseconds interval() const { return interval_; }
    // Slots connected to timeout(), for the one-tick-routine rule.
    int connectionCount() const;
    // The wizard's clock: the intervals of every tick fired so far. It
    // stands still while the timer does, as the wizard does.
    std::chrono::milliseconds elapsed() const { return elapsed_; }

signals:
    void timeout();
    // After the tick routine of a tick has run.
    void afterTick();

private:
    std::unique_ptr<wizardtime::Ticker> ticker_;
    std::chrono::milliseconds interval_;
    std::chrono::milliseconds elapsed_{0};
};

}  // namespace wizardengine
