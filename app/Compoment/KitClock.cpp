/*
 * Hands out one process-wide clock: current() reads the pointer on every call, so a newly
 * installed clock serves the next caller and must outlive its use.
 */
#include "KitClock.h"

#include <QAbstractAnimation>
#include <QTimer>

namespace {

class RealClock final : public KitClock {
public:
    void singleShot(int ms, QObject* context, std::function<void()> fn) override {
        QTimer::singleShot(ms, context, std::move(fn));
    }
    void start(QAbstractAnimation* animation) override { animation->start(); }
};

RealClock realClock;
KitClock* installed = nullptr;

}  // namespace

KitClock& KitClock::current() { return installed ? *installed : realClock; }

void KitClock::install(KitClock* clock) { installed = clock; }
