// Timer descriptors on the board's clock.
//
// A program waits on a timer descriptor in its poll or epoll set, so the
// timer has to fire when the board's clock passes its deadline, and the
// board's clock jumps when a test advances it or a process sleeps
// virtually. Each timer is an eventfd (readable with the 8-byte expiry
// count, like a timerfd); one watcher thread per process compares the
// deadlines with the board's clock and adds the expiries. The clock is
// looked at every few milliseconds while a timer is armed.
#pragma once

#include <ctime>
#include <functional>

namespace emu {

class VirtualTimers {
public:
    // boardClock reads the board's clock (what the emulated host's now() answers).
    explicit VirtualTimers(std::function<timespec(clockid_t)> boardClock);
    VirtualTimers(const VirtualTimers&) = delete;
    VirtualTimers& operator=(const VirtualTimers&) = delete;

    // timerfd_create: CLOCK_REALTIME, CLOCK_MONOTONIC or CLOCK_BOOTTIME;
    // TFD_NONBLOCK and TFD_CLOEXEC.
    int create(clockid_t clock, int flags);
    // timerfd_settime: relative or TFD_TIMER_ABSTIME on the board's clock;
    // pending expiries are dropped, a zero it_value disarms.
    int set(int fd, int flags, const itimerspec* value, itimerspec* old);
    // Called before the descriptor is closed: nothing is written to it again.
    void forget(int fd);

private:
    struct Impl;
    Impl* impl_;  // lives as long as the process: the watcher thread uses it
};

}  // namespace emu
