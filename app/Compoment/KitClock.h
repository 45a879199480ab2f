// Where the kit's timed behaviour (the toast's fades, the tool tip's
// auto-hide) takes its time from. The real clock runs Qt timers and
// animations; tests install a clock they move by hand.
#pragma once

#include <QObject>
#include <functional>

class QAbstractAnimation;

class KitClock {
public:
    virtual ~KitClock() = default;
    // Runs fn once after ms milliseconds, unless context is destroyed first.
    virtual void singleShot(int ms, QObject* context, std::function<void()> fn) = 0;
    // Starts an animation; it runs for its own duration on this clock.
    virtual void start(QAbstractAnimation* animation) = 0;

    // The clock in use (the real one unless another was installed).
    static KitClock& current();
    // Installs a clock; nullptr puts the real one back. Not owned.
    static void install(KitClock* clock);
};
