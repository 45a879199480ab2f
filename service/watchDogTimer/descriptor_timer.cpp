/*
 * Turns a kernel timer descriptor into a single-shot Qt signal, with a QTimer taking over when the
 * descriptor cannot be created or armed. Both sources end in expired(), which lets an expiry
 * through only while active_ is set.
 */
#include "descriptor_timer.h"

#include <sys/timerfd.h>

#include <QSocketNotifier>
#include <QtGlobal>
#include <cstdint>

#include "platform/host.h"

namespace WatchDogTimer {

DescriptorTimer::DescriptorTimer(QObject* parent) : QObject(parent) {
    fallback_.setSingleShot(true);
    connect(&fallback_, &QTimer::timeout, this, &DescriptorTimer::expired);
    // Non-blocking, so a read with no expiry pending fails at once instead of stalling the event
    // loop.
    fd_ = platform::host().timerCreate(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        qCritical("Watchdog re-arm timer: no timer descriptor, falling back to a Qt timer");
        return;
    }
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        uint64_t expiries = 0;
        // Read even when stopped meanwhile, so the descriptor is drained.
        if (platform::host().read(fd_, &expiries, sizeof expiries) == static_cast<ssize_t>(sizeof expiries) &&
            expiries > 0)
            expired();
    });
}

DescriptorTimer::~DescriptorTimer() {
    if (fd_ < 0) return;
    // The notifier must go before the close, or it would watch a closed or reused descriptor
    // number.
    delete notifier_;
    itimerspec off{};
    platform::host().timerSet(fd_, 0, &off, nullptr);
    platform::host().close(fd_);
}

void DescriptorTimer::start(int intervalMs) {
    stop();
    // A zero it_value disarms a timer descriptor, so 0 or less becomes 1 ms.
    interval_ = intervalMs > 0 ? intervalMs : 1;
    active_ = true;
    if (fd_ < 0) {
        fallback_.start(interval_);
        return;
    }
    // it_interval stays zero, which makes this a single shot; 1500 ms becomes 1 s and 500000000
    // ns.
    itimerspec armed{};
    armed.it_value.tv_sec = interval_ / 1000;
    armed.it_value.tv_nsec = static_cast<long>(interval_ % 1000) * 1000000L;
    if (platform::host().timerSet(fd_, 0, &armed, nullptr) != 0) {
        qCritical("Watchdog re-arm timer could not be armed, using a Qt timer");
        fallback_.start(interval_);
    }
}

void DescriptorTimer::stop() {
    active_ = false;
    fallback_.stop();
    if (fd_ < 0) return;
    itimerspec off{};
    platform::host().timerSet(fd_, 0, &off, nullptr);
}

void DescriptorTimer::expired() {
    // An expiry already on its way when the timer was stopped is dropped.
    if (!active_) return;
    // Cleared before the signal, so that a slot may call start() again and keep the timer active.
    active_ = false;
    emit timeout();
}

}  // namespace WatchDogTimer
