// Timer descriptors on the board's clock.
//
// A program waits on a timer descriptor in its poll or epoll set, so the
// timer has to fire when the board's clock passes its deadline, and the
// board's clock jumps when a test advances it or a process sleeps
// virtually. Each timer is an eventfd (readable with the 8-byte expiry
// count, like a timerfd); one watcher thread per process compares the
// deadlines with the board's clock and adds the expiries. Between two
// looks it sleeps until the next deadline or until the clock file changes
// (inotify), so an idle process with an armed timer costs nothing.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace emu {

struct BoardClock {
    std::function<timespec(clockid_t)> now;  // what the emulated host's now() answers
    std::function<bool()> fixed;             // a fixed clock moves only when it is set or advanced
    std::string file;                        // written whenever the clock is set, advanced or fixed
};

class VirtualTimers {
public:
    explicit VirtualTimers(BoardClock clock);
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
    // How many times the watcher has looked at the clock (for tests that
    // show an idle timer does not keep it busy).
    unsigned long looks() const;

private:
    struct Impl;
    Impl* impl_;  // lives as long as the process: the watcher thread uses it
};

}  // namespace emu
