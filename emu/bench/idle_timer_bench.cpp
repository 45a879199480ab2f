// What an armed timer on the emulated board costs a process that does
// nothing else: the process's CPU time over an idle stretch with one timer
// far from its deadline (on a moving and on a fixed board clock), against
// the same stretch with no timer at all. Then the clock is advanced past the
// deadlines, to show the timers still fire.
//   build/release/emu/emu_idle_timer_bench [SECONDS]   (default 60)
// Goal: at most 0.5 % of one core with a timer armed.
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "emu/board.h"
#include "emu/profiles.h"
#include "platform/host.h"

namespace {

constexpr double kGoalPercent = 0.5;
constexpr long long kSec = 1000000000LL;

long long processCpuNs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * kSec + t.tv_nsec;
}

// Percent of one core the process used while it slept for `seconds`.
double idlePercent(int seconds) {
    const long long cpu = processCpuNs();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wallNs = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count());
    return 100.0 * static_cast<double>(processCpuNs() - cpu) / wallNs;
}

int armedTimer(long long inNs) {
    int fd = platform::host().timerCreate(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return -1;
    itimerspec value{};
    value.it_value.tv_sec = static_cast<time_t>(inNs / kSec);
    if (platform::host().timerSet(fd, 0, &value, nullptr) != 0) return -1;
    return fd;
}

bool fires(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 5000) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (seconds <= 0 || seconds > 3600) {
        std::fprintf(stderr, "usage: %s [SECONDS (1..3600)]\n", argv[0]);
        return 2;
    }
    const emu::Board board = emu::createTemporaryBoard("empty");
    board.activate();
    struct Cleanup {
        std::string root;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    } cleanup{board.root()};

    const double anchor = idlePercent(seconds);
    const int moving = armedTimer(3600 * kSec);
    const double withMoving = idlePercent(seconds);
    board.setFixedClock(1700000000LL * kSec);
    const int fixed = armedTimer(3600 * kSec);
    const double withFixed = idlePercent(seconds);
    if (moving < 0 || fixed < 0) {
        std::fprintf(stderr, "no timer\n");
        return 1;
    }
    board.advanceClock(3601 * kSec);
    const bool fired = fires(moving) && fires(fixed);

    std::printf("idle CPU over %d s, %% of one core: no timer %.3f, a timer armed on a moving clock %.3f, on a fixed "
                "clock %.3f (goal at most %.1f)%s\n",
                seconds, anchor, withMoving, withFixed, kGoalPercent,
                withMoving > kGoalPercent || withFixed > kGoalPercent ? "  (over goal)" : "");
    std::printf("both timers fired when the clock was advanced past them: %s\n", fired ? "yes" : "NO");
    return fired ? 0 : 1;
}
