// The clear timer on the board's clock: tests move the clock instead of
// waiting for it.
#include "Timer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>

#include "board_fixture.h"
#include "platform/host.h"

namespace boardctl {
namespace {

// The board's clock is moved in nanoseconds, so advance() multiplies its seconds by this.
constexpr long long kSecond = 1000000000LL;

// Readable within a generous real-time bound (the board's timers look at its
// clock every few milliseconds).
bool readable(int fd, int waitMs = 2000) {
    pollfd p{fd, POLLIN, 0};
    // A timeout (0) and a failed poll (-1) both count as not readable. The revents test is needed
    // because poll also returns 1 for a bare POLLERR or POLLNVAL.
    return ::poll(&p, 1, waitMs) == 1 && (p.revents & POLLIN);
}

uint64_t expiries(int fd) {
    uint64_t n = 0;
    // Reading takes the count and resets it, so a second call without a new expiry gives 0, as
    // does any failed or short read.
    return platform::host().read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n) ? n : 0;
}

class ClearTimer : public emu::testing::BoardTest {
protected:
    void TearDown() override {
        // Closes the timer even when an assertion ended the test early; after the destroy test fd
        // is already -1 and this is skipped.
        if (fd >= 0) destroy_timer(&fd);
        BoardTest::TearDown();
    }
    void advance(long long seconds) { board().advanceClock(seconds * kSecond); }
    int fd = -1;
};

TEST_F(ClearTimer, ZeroDelayExpiresAtOnceThenEveryPeriod) {
    ASSERT_TRUE(create_timer(0, 30, &fd));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(readable(fd));
    EXPECT_EQ(expiries(fd), 1u);
    // The first expiry has been read and the clock stands still, so a short real wait is enough to
    // show silence.
    EXPECT_FALSE(readable(fd, 30));
    advance(30);
    ASSERT_TRUE(readable(fd));
    EXPECT_EQ(expiries(fd), 1u);
}

TEST_F(ClearTimer, DelayComesFirstAndMissedPeriodsAreCountedTogether) {
    ASSERT_TRUE(create_timer(5, 2, &fd));
    EXPECT_FALSE(readable(fd, 30));
    advance(5);
    ASSERT_TRUE(readable(fd));
    EXPECT_EQ(expiries(fd), 1u);
    // The first expiry came at 5 s, the next fall at 7, 9 and 11 s, and the clock now stands at 12
    // s.
    advance(7);  // three more periods went by unread
    ASSERT_TRUE(readable(fd));
    EXPECT_EQ(expiries(fd), 3u);
}

TEST_F(ClearTimer, ZeroPeriodExpiresOnceAfterTheDelay) {
    ASSERT_TRUE(create_timer(3, 0, &fd));
    advance(3);
    ASSERT_TRUE(readable(fd));
    EXPECT_EQ(expiries(fd), 1u);
    advance(300);
    EXPECT_FALSE(readable(fd, 30));
}

TEST_F(ClearTimer, NonBlockingWhileNothingExpired) {
    ASSERT_TRUE(create_timer(60, 60, &fd));
    uint64_t n = 0;
    EXPECT_LT(platform::host().read(fd, &n, sizeof n), 0);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
}

TEST_F(ClearTimer, DestroyClosesAndForgetsTheDescriptor) {
    ASSERT_TRUE(create_timer(0, 1, &fd));
    // destroy_timer overwrites fd, so the old number is kept to show that the descriptor was
    // really closed.
    int old = fd;
    EXPECT_TRUE(destroy_timer(&fd));
    EXPECT_EQ(fd, -1);
    EXPECT_LT(::fcntl(old, F_GETFD), 0);
}

}  // namespace
}  // namespace boardctl
