#include "virtual_timers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace emu {
namespace {

constexpr long long kNsPerSecond = 1000000000LL;
// How often an armed timer looks at the board's clock: a test that advances
// the clock sees the expiry within a few milliseconds.
constexpr auto kClockPoll = std::chrono::milliseconds(2);

long long toNs(const timespec& t) { return static_cast<long long>(t.tv_sec) * kNsPerSecond + t.tv_nsec; }
timespec fromNs(long long ns) {
    timespec t{};
    if (ns <= 0) return t;
    t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return t;
}
bool validTime(const timespec& t) { return t.tv_sec >= 0 && t.tv_nsec >= 0 && t.tv_nsec < kNsPerSecond; }

struct Timer {
    clockid_t clock = CLOCK_REALTIME;
    bool armed = false;
    long long deadlineNs = 0;  // board clock
    long long intervalNs = 0;
};

}  // namespace

struct VirtualTimers::Impl {
    explicit Impl(std::function<timespec(clockid_t)> c) : clock(std::move(c)) {}

    long long boardNow(clockid_t id) const { return toNs(clock(id)); }

    // Drops expiries that were counted but not read yet.
    static void drain(int fd) {
        pollfd p{fd, POLLIN, 0};
        uint64_t count = 0;
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
            ssize_t n = ::read(fd, &count, sizeof count);
            (void)n;
        }
    }

    // Adds the expiries that are due; the mutex is held.
    void fireDue() {
        for (auto& [fd, t] : timers) {
            if (!t.armed) continue;
            long long now = boardNow(t.clock);
            if (now < t.deadlineNs) continue;
            uint64_t ticks = 1;
            if (t.intervalNs > 0) {
                ticks += static_cast<uint64_t>((now - t.deadlineNs) / t.intervalNs);
                t.deadlineNs += static_cast<long long>(ticks) * t.intervalNs;
            } else {
                t.armed = false;
            }
            ssize_t n = ::write(fd, &ticks, sizeof ticks);
            (void)n;
        }
    }

    bool anyArmed() const {
        for (const auto& entry : timers)
            if (entry.second.armed) return true;
        return false;
    }

    void watch() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (!anyArmed()) {
                wake.wait(lock);
                continue;
            }
            fireDue();
            wake.wait_for(lock, kClockPoll);
        }
    }

    void startWatcher() {
        if (watcherStarted) return;
        watcherStarted = true;
        std::thread([this] {
            // Named, so a benchmark tells the board's cost from the program's.
            pthread_setname_np(pthread_self(), "emu-timers");
            watch();
        }).detach();
    }

    std::function<timespec(clockid_t)> clock;
    std::mutex mutex;
    std::condition_variable wake;
    std::map<int, Timer> timers;
    bool watcherStarted = false;
};

VirtualTimers::VirtualTimers(std::function<timespec(clockid_t)> boardClock) : impl_(new Impl(std::move(boardClock))) {}

int VirtualTimers::create(clockid_t clock, int flags) {
    if ((clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC && clock != CLOCK_BOOTTIME) ||
        (flags & ~(TFD_NONBLOCK | TFD_CLOEXEC))) {
        errno = EINVAL;
        return -1;
    }
    int efdFlags = (flags & TFD_NONBLOCK ? EFD_NONBLOCK : 0) | (flags & TFD_CLOEXEC ? EFD_CLOEXEC : 0);
    int fd = ::eventfd(0, efdFlags);
    if (fd < 0) return -1;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->timers[fd] = Timer{clock};
    return fd;
}

int VirtualTimers::set(int fd, int flags, const itimerspec* value, itimerspec* old) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->timers.find(fd);
    if (it == impl_->timers.end()) {
        errno = ::fcntl(fd, F_GETFD) < 0 ? EBADF : EINVAL;
        return -1;
    }
    if (!value || !validTime(value->it_value) || !validTime(value->it_interval) ||
        (flags & ~(TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET))) {
        errno = value ? EINVAL : EFAULT;
        return -1;
    }
    Timer& t = it->second;
    long long now = impl_->boardNow(t.clock);
    if (old) {
        old->it_value = t.armed ? fromNs(t.deadlineNs - now) : timespec{};
        if (t.armed && old->it_value.tv_sec == 0 && old->it_value.tv_nsec == 0) old->it_value.tv_nsec = 1;
        old->it_interval = t.armed ? fromNs(t.intervalNs) : timespec{};
    }
    Impl::drain(fd);
    long long valueNs = toNs(value->it_value);
    t.armed = valueNs != 0;
    t.intervalNs = toNs(value->it_interval);
    t.deadlineNs = (flags & TFD_TIMER_ABSTIME) ? valueNs : now + valueNs;
    if (t.armed) {
        impl_->startWatcher();
        impl_->wake.notify_all();
    }
    return 0;
}

void VirtualTimers::forget(int fd) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->timers.erase(fd);
}

}  // namespace emu
