/*
 * Both functions reach the timer calls through platform::host(); the caller owns the descriptor
 * from a successful create_timer until it passes it to destroy_timer.
 */
#include "Timer.h"

#include <sys/timerfd.h>

#include "platform/host.h"

namespace boardctl {

bool create_timer(unsigned int firstSeconds, unsigned int periodSeconds, int* fd) {
    int timer = platform::host().timerCreate(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer < 0) return false;
    *fd = timer;
    itimerspec armed{};
    armed.it_value.tv_sec = static_cast<time_t>(firstSeconds);
    armed.it_value.tv_nsec = firstSeconds == 0 ? 1 : 0;
    armed.it_interval.tv_sec = static_cast<time_t>(periodSeconds);
    if (platform::host().timerSet(timer, 0, &armed, nullptr) != 0) {
        // *fd already holds the new descriptor here, so this failure leaves it at -1, not at its
        // earlier value.
        destroy_timer(fd);
        return false;
    }
    return true;
}

bool destroy_timer(int* fd) {
    itimerspec off{};
    platform::host().timerSet(*fd, 0, &off, nullptr);
    platform::host().close(*fd);
    *fd = -1;
    return true;
}

}  // namespace boardctl
