#include "platform/sleep_cut.h"

#include <signal.h>

#include <cerrno>
#include <thread>

namespace platform {

int sleepCutSignal() { return SIGRTMIN + 1; }

void addSleepCutSignal(sigset_t* set) { sigaddset(set, sleepCutSignal()); }

void cutSleeps(pthread_t thread) { ::pthread_kill(thread, sleepCutSignal()); }

bool sleepsCut() {
    sigset_t pending;
    sigemptyset(&pending);
    return ::sigpending(&pending) == 0 && sigismember(&pending, sleepCutSignal()) == 1;
}

namespace {

bool cutSignalBlocked() {
    sigset_t mask;
    sigemptyset(&mask);
    return ::pthread_sigmask(SIG_BLOCK, nullptr, &mask) == 0 && sigismember(&mask, sleepCutSignal()) == 1;
}

}  // namespace

void sleepUnlessCut(std::chrono::nanoseconds duration) {
    if (duration.count() <= 0) return;
    if (!cutSignalBlocked()) {
        std::this_thread::sleep_for(duration);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + duration;
    sigset_t cut;
    sigemptyset(&cut);
    sigaddset(&cut, sleepCutSignal());
    for (;;) {
        if (sleepsCut()) return;
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero()) return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        if (::sigtimedwait(&cut, nullptr, &wait) == sleepCutSignal()) {
            // Taken by the wait: made pending again, so the sleeps that
            // follow on this thread end at once too.
            ::pthread_kill(::pthread_self(), sleepCutSignal());
            return;
        }
        // EAGAIN: the time is up (checked above); EINTR: another signal.
    }
}

}  // namespace platform
