/*
 * Locks a mutex with a deadline on the monotonic clock, which steps of the wall clock do not move.
 * lockUntil tries the monotonic call first; once that answers ENOSYS or EINVAL, a process-wide
 * flag sends this and later calls to pthread_mutex_timedlock, with the time left converted to a
 * real-time deadline.
 */
#include "platform/lock_wait.h"

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

int libcMonotonicLock(pthread_mutex_t* mutex, const timespec* until) {
    return ::pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, until);
}

std::atomic<MonotonicLockFn> g_monotonicLock{&libcMonotonicLock};
std::atomic<bool> g_fellBack{false};

// The same length, measured from now on the real-time clock.
timespec realtimeFor(const timespec& monotonicUntil) {
    timespec mono{};
    timespec real{};
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    ::clock_gettime(CLOCK_REALTIME, &real);
    long long ns = (static_cast<long long>(monotonicUntil.tv_sec) - mono.tv_sec) * 1000000000LL +
                   (monotonicUntil.tv_nsec - mono.tv_nsec);
    // A deadline already past becomes now: a free mutex is still taken, a held one times out.
    if (ns < 0) ns = 0;
    real.tv_sec += static_cast<time_t>(ns / 1000000000LL);
    real.tv_nsec += static_cast<long>(ns % 1000000000LL);
    // Both parts are below one second, so one carry is enough.
    if (real.tv_nsec >= 1000000000L) {
        real.tv_sec += 1;
        real.tv_nsec -= 1000000000L;
    }
    return real;
}

}  // namespace

int lockUntil(pthread_mutex_t* mutex, const timespec& monotonicUntil) {
    if (!g_fellBack.load(std::memory_order_relaxed)) {
        const int r = g_monotonicLock.load(std::memory_order_relaxed)(mutex, &monotonicUntil);
        if (r != ENOSYS && r != EINVAL) return r;
        // The kernel lacks the monotonic wait on this kind of mutex.
        g_fellBack.store(true);
    }
    const timespec real = realtimeFor(monotonicUntil);
    return ::pthread_mutex_timedlock(mutex, &real);
}

bool lockUntilFellBack() { return g_fellBack.load(std::memory_order_relaxed); }

void setMonotonicLockForTesting(MonotonicLockFn fn) {
    // Null restores the libc call; clearing the flag lets the next lockUntil try the function.
    g_monotonicLock.store(fn ? fn : &libcMonotonicLock);
    g_fellBack.store(false);
}

}  // namespace platform
