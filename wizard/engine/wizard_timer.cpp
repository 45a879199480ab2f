/*
 * Passes each tick of its ticker on as timeout() and then afterTick(), and adds up the intervals
 * as the wizard's clock.
 */
#include "wizard_timer.h"

namespace wizardengine {

WizardTimer::WizardTimer(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), ticker_(wizardtime::timers().makeTicker()), interval_(interval) {}

void WizardTimer::start() { start(interval_); }

void WizardTimer::start(std::chrono::milliseconds interval) {
    interval_ = interval;
    ticker_->start(interval, [this, interval] {
        // Added before timeout() is emitted, so directly connected slots read an elapsed() that
        // includes this tick.
        elapsed_ += interval;
        emit timeout();
        emit afterTick();
    });
}

void WizardTimer::stop() { ticker_->stop(); }

int WizardTimer::connectionCount() const { return receivers(SIGNAL(timeout())); }

}  // namespace wizardengine
