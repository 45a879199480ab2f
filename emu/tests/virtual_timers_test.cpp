// Timer descriptors on the emulated board follow its clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/timerfd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "board_fixture.h"
#include "platform/host.h"
#include "virtual_timers.h"

namespace {

constexpr long long kSec = 1000000000LL;

class VirtualTimer : public emu::testing::BoardTest {
protected:
    // Closes the descriptor here because a failed ASSERT leaves a test early. It goes before the
    // base class takes the board down.
    void TearDown() override {
        if (fd >= 0) platform::close(fd);
        BoardTest::TearDown();
    }
    // waitMs is real time, whatever the board's clock says. The long default leaves room for the
    // expiry to be delivered after the clock moves; checks that nothing fires pass a short wait.
    static bool fires(int timer, int waitMs = 2000) {
        pollfd p{timer, POLLIN, 0};
        return ::poll(&p, 1, waitMs) == 1;
    }
    // Reading a timer descriptor gives the expiries since the last read and resets that count. A
    // failed read, as on a non-blocking timer with nothing pending, counts as 0.
    static uint64_t expiries(int timer) {
        uint64_t n = 0;
        return platform::read(timer, &n, sizeof n) == static_cast<ssize_t>(sizeof n) ? n : 0;
    }
    // An interval of 0 makes a one-shot timer.
    static itimerspec timerValue(time_t value, time_t interval = 0) {
        itimerspec s{};
        s.it_value.tv_sec = value;
        s.it_interval.tv_sec = interval;
        return s;
    }
    int fd = -1;
};

TEST_F(VirtualTimer, RelativeAndAbsoluteDeadlinesAreOnTheBoardsClock) {
    fd = platform::host().timerCreate(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    itimerspec in100 = timerValue(100);
    ASSERT_EQ(platform::host().timerSet(fd, 0, &in100, nullptr), 0);
    EXPECT_FALSE(fires(fd, 20));
    board().advanceClock(100 * kSec);
    ASSERT_TRUE(fires(fd));
    EXPECT_EQ(expiries(fd), 1u);

    timespec now = platform::host().now(CLOCK_MONOTONIC);
    // Dropping the nanoseconds puts the deadline between 49 and 50 seconds ahead, so the advance
    // of 51 seconds below is sure to pass it.
    itimerspec at = timerValue(now.tv_sec + 50);
    itimerspec old{};
    ASSERT_EQ(platform::host().timerSet(fd, TFD_TIMER_ABSTIME, &at, &old), 0);
    EXPECT_EQ(old.it_value.tv_sec, 0) << "the single expiry disarmed it";
    board().advanceClock(51 * kSec);
    EXPECT_TRUE(fires(fd));
}

TEST_F(VirtualTimer, SettingAgainDropsPendingExpiriesAndZeroDisarms) {
    fd = platform::host().timerCreate(CLOCK_REALTIME, TFD_NONBLOCK);
    ASSERT_GE(fd, 0);
    itimerspec every10 = timerValue(10, 10);
    ASSERT_EQ(platform::host().timerSet(fd, 0, &every10, nullptr), 0);
    // With a period of 10 seconds, 35 seconds pass the expiries at 10, 20 and 30 and leave about 5
    // seconds to the next one. They stay unread on purpose, so the next setting has something to
    // drop.
    board().advanceClock(35 * kSec);
    ASSERT_TRUE(fires(fd));
    itimerspec old{};
    // An all-zero it_value disarms the timer; the call still reports the old period and the time
    // that was left.
    itimerspec off{};
    ASSERT_EQ(platform::host().timerSet(fd, 0, &off, &old), 0);
    EXPECT_EQ(old.it_interval.tv_sec, 10);
    EXPECT_GT(old.it_value.tv_sec + old.it_value.tv_nsec, 0);
    EXPECT_FALSE(fires(fd, 20)) << "pending expiries go with the new setting";
    // Ten more periods go by, which would fire a timer that was still armed.
    board().advanceClock(100 * kSec);
    EXPECT_FALSE(fires(fd, 20));
}

TEST_F(VirtualTimer, RefusesWhatATimerDescriptorWould) {
    EXPECT_EQ(platform::host().timerCreate(CLOCK_PROCESS_CPUTIME_ID, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    // An ordinary file is a valid descriptor but not a timer, so the refusal is EINVAL.
    int plain = platform::open("/usr/lib/Brivanta/x", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(plain, 0);
    itimerspec s = timerValue(1);
    EXPECT_EQ(platform::host().timerSet(plain, 0, &s, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    platform::close(plain);
    fd = platform::host().timerCreate(CLOCK_REALTIME, 0);
    itimerspec bad{};
    // One past the largest valid nanosecond field, 999,999,999.
    bad.it_value.tv_nsec = kSec;
    EXPECT_EQ(platform::host().timerSet(fd, 0, &bad, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
}

// The watcher looks at the clock when a timer is set, when the clock file
// changes and when a deadline comes, and not in between: over a quiet
// stretch its looks stay a handful (polling the file would be hundreds).
TEST_F(VirtualTimer, AnArmedTimerSleepsUntilTheClockChangesOrItsDeadlineComes) {
    emu::Board b = board();
    // A separate instance is built on the board's clock, its fixed state and its clock file,
    // because the test needs the looks() counter. The lambda keeps its own copy of the board
    // handle.
    emu::VirtualTimers timers({[](clockid_t c) { return platform::host().now(c); }, [b] { return b.fixedClock(); },
                               b.stateDir() + "/clock"});
    // Upper bound on looks per case: enough for setting the timer, a clock change and the
    // deadline, far too few for a polling watcher.
    constexpr unsigned long kQuiet = 4;
    struct Case {
        const char* what;
        bool fixedClock;
        long long inNs;
        bool advance;  // the deadline comes by advancing the clock, else by waiting
    };
    const Case cases[] = {
        {"moving clock, far deadline reached by advancing", false, 100 * kSec, true},
        {"fixed clock, reached by advancing", true, 5 * kSec, true},
        {"moving clock, near deadline reached by waiting", false, kSec / 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets its own clock mode, or the fixed clock of the second case would carry
        // over into the third, whose deadline comes by waiting.
        if (c.fixedClock)
            board().setFixedClock(1700000000LL * kSec);
        else
            board().setClockOffsetNs(0);
        fd = timers.create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        ASSERT_GE(fd, 0);
        itimerspec value{};
        // Splits the delay into the two fields: kSec / 5 becomes 0 s and 200,000,000 ns.
        value.it_value.tv_sec = static_cast<time_t>(c.inNs / kSec);
        value.it_value.tv_nsec = static_cast<long>(c.inNs % kSec);
        // The counter runs on across the cases, so each one measures from its own start.
        const unsigned long before = timers.looks();
        ASSERT_EQ(timers.set(fd, 0, &value, nullptr), 0);
        if (c.advance) {
            // The 300 ms of quiet give a watcher that polls time to run up its count.
            EXPECT_FALSE(fires(fd, 300));
            EXPECT_LE(timers.looks() - before, kQuiet) << "the watcher kept looking at an unchanged clock";
            board().advanceClock(c.inNs);
        }
        EXPECT_TRUE(fires(fd, 5000));
        EXPECT_EQ(expiries(fd), 1u);
        EXPECT_GE(timers.looks() - before, 1u);
        EXPECT_LE(timers.looks() - before, kQuiet);
        // Forgotten before it is closed, since the system may give the same descriptor number to
        // the next timer.
        timers.forget(fd);
        platform::close(fd);
        // Keeps TearDown from closing the number a second time.
        fd = -1;
    }
}

}  // namespace
