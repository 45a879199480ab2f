/*
 * Exercises the emulated watchdog through its device node, its sysfs attributes and the status and
 * event log kept by the board. Opening the node starts the countdown, and a close stops it only if
 * the last write was the character V. The countdown runs on the board's clock, so tests reach an
 * expiry by advancing that clock. An expiry is written down as an event and resets nothing. One
 * opener at a time holds the device, also across processes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/watchdog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "board_fixture.h"
#include "emu/watchdog.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

constexpr long long kSec = 1000000000LL;

class WatchdogDevice : public BoardTest {
protected:
    // The base class comes first because addWatchdog needs its board. The number 60 is the timeout
    // in seconds, and true gives the device a timeleft attribute.
    void SetUp() override {
        BoardTest::SetUp();
        emu::addWatchdog(board(), {"/sys/devices/platform/wdt", 0, "Demo WDT", true, 60});
    }
    int openDev() { return platform::host().open("/dev/watchdog0", O_RDWR); }
    std::string attr(const char* name) {
        auto t = platform::readFile(std::string("/sys/class/watchdog/watchdog0/") + name);
        return t ? *t : "<none>";
    }
    emu::WatchdogStatus status() { return emu::watchdogStatus(board(), "watchdog0"); }
};

TEST_F(WatchdogDevice, OpenStartsAndOnlyMagicCloseStops) {
    EXPECT_EQ(attr("state"), "inactive\n");
    int fd = openDev();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(attr("state"), "active\n");
    EXPECT_EQ(attr("timeout"), "60\n");
    EXPECT_EQ(platform::close(fd), 0);
    EXPECT_TRUE(status().running) << "a plain close leaves it running";

    fd = openDev();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::write(fd, "V", 1), 1);
    EXPECT_EQ(platform::write(fd, "x", 1), 1);  // the last write decides
    platform::close(fd);
    EXPECT_TRUE(status().running);

    fd = openDev();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::write(fd, "V", 1), 1);
    platform::close(fd);
    EXPECT_FALSE(status().running);
    EXPECT_EQ(attr("state"), "inactive\n");
    // Three opens but one start: the second and third found the watchdog still running, and a
    // running watchdog is not started again.
    EXPECT_EQ(board().events(), (std::vector<std::string>{"watchdog0 start timeout=60", "watchdog0 stop"}));
}

TEST_F(WatchdogDevice, AdmitsOneOpenerAtATime) {
    int fd = openDev();
    ASSERT_GE(fd, 0);
    // The limit holds within one process too; a second descriptor is refused while the first is
    // open.
    EXPECT_EQ(openDev(), -1);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(platform::host().open("/dev/watchdog", O_RDWR), -1) << "the legacy node is the same device";
    EXPECT_TRUE(status().held);
    platform::close(fd);
    EXPECT_FALSE(status().held);
    fd = openDev();
    EXPECT_GE(fd, 0);
    platform::close(fd);
}

TEST_F(WatchdogDevice, TimeoutAndKeepAliveFollowTheBoardClock) {
    int fd = openDev();
    ASSERT_GE(fd, 0);
    int t = 30;
    ASSERT_EQ(platform::ioctl(fd, WDIOC_SETTIMEOUT, &t), 0);
    EXPECT_EQ(t, 30);
    // The driver writes the timeout in use back into its argument, so each refused value gets a
    // variable of its own.
    for (int bad : {0, 65536}) {
        EXPECT_EQ(platform::ioctl(fd, WDIOC_SETTIMEOUT, &bad), -1);
        EXPECT_EQ(errno, EINVAL);
    }

    // The board clock keeps running under the test, so allow for its own time.
    board().advanceClock(12 * kSec);
    // 30 - 12 leaves 18 seconds at most; the lower bound allows 3 seconds for the test's own
    // running time.
    int left = std::stoi(attr("timeleft"));
    EXPECT_TRUE(left >= 15 && left <= 18) << left;
    ASSERT_EQ(platform::ioctl(fd, WDIOC_GETTIMELEFT, &left), 0);
    EXPECT_TRUE(left >= 15 && left <= 18) << left;
    ASSERT_EQ(platform::ioctl(fd, WDIOC_KEEPALIVE, nullptr), 0);
    left = std::stoi(attr("timeleft"));
    // The keepalive starts a full 30 seconds again, with the same allowance.
    EXPECT_TRUE(left >= 27 && left <= 30) << left;
    EXPECT_EQ(attr("timeout"), "30\n");
    watchdog_info info{};
    ASSERT_EQ(platform::ioctl(fd, WDIOC_GETSUPPORT, &info), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(info.identity), "Demo WDT");
    platform::close(fd);
}

TEST_F(WatchdogDevice, ExpiryOnlyRecordsAWouldResetOncePerCountdown) {
    int fd = openDev();
    ASSERT_GE(fd, 0);
    // No V was written, so the countdown goes on with nobody holding the device, and 61 seconds
    // pass its 60.
    platform::close(fd);
    board().advanceClock(61 * kSec);
    EXPECT_EQ(status().expiries, 1);
    // Asked twice on purpose: looking at the status must not count the same expiry again.
    EXPECT_EQ(status().expiries, 1);
    EXPECT_EQ(attr("timeleft"), "0\n");
    fd = openDev();
    ASSERT_GE(fd, 0);
    // The keepalive begins a new countdown, which can then expire once more. 57 seconds stay short
    // of 60 with room for real time passing, and 4 more make 61.
    ASSERT_EQ(platform::ioctl(fd, WDIOC_KEEPALIVE, nullptr), 0);
    board().advanceClock(57 * kSec);
    EXPECT_EQ(status().expiries, 1);
    board().advanceClock(4 * kSec);
    EXPECT_EQ(status().expiries, 2);
    platform::close(fd);
    EXPECT_EQ(board().events(),
              (std::vector<std::string>{"watchdog0 start timeout=60", "watchdog0 would-reset timeout=60",
                                        "watchdog0 keepalive", "watchdog0 would-reset timeout=60"}));
}

TEST_F(WatchdogDevice, ProcessesShareOneDeviceAndAnExitReleasesIt) {
    // The ready pipe tells the parent that the child has tried to open the device; the go pipe
    // keeps the child alive and holding it until the parent has seen EBUSY.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = openDev();
        char c = fd >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        ::_exit(0);  // exits holding it, without the magic character
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(openDev(), -1);
    EXPECT_EQ(errno, EBUSY);
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    int st = 0;
    ::waitpid(child, &st, 0);
    // The wait has returned, so the child's descriptors are closed and the device is free, yet it
    // still runs because no V was written.
    int fd = openDev();
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(status().running);
    platform::close(fd);
    for (int p : {ready[0], ready[1], go[0], go[1]}) ::close(p);
}

TEST_F(WatchdogDevice, AttributesTheDriverLacksAreNotOffered) {
    // The false leaves out timeleft, while timeout is still offered.
    emu::addWatchdog(board(), {"/sys/devices/platform/ec", 1, "Other", false, 10});
    EXPECT_FALSE(platform::exists("/sys/class/watchdog/watchdog1/timeleft"));
    EXPECT_EQ(platform::readFile("/sys/class/watchdog/watchdog1/timeout"), "10\n");
    EXPECT_EQ(platform::host().open("/sys/class/watchdog/watchdog1/state", O_WRONLY), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(platform::host().open("/dev/watchdog7", O_RDWR), -1);
}

TEST_F(WatchdogDevice, ATimeoutAboveTheDriversMaximumIsRefused) {
    // The sixth value is the maximum timeout in seconds.
    emu::addWatchdog(board(), {"/sys/devices/platform/ec", 1, "Other", false, 10, 255});
    EXPECT_EQ(platform::readFile("/sys/class/watchdog/watchdog1/max_timeout"), "255\n");
    int fd = platform::host().open("/dev/watchdog1", O_RDWR);
    ASSERT_GE(fd, 0);
    // One above the maximum is refused and the old 10 seconds stay; exactly 255 is accepted.
    int t = 256;
    EXPECT_EQ(platform::ioctl(fd, WDIOC_SETTIMEOUT, &t), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(emu::watchdogStatus(board(), "watchdog1").timeout, 10);
    t = 255;
    EXPECT_EQ(platform::ioctl(fd, WDIOC_SETTIMEOUT, &t), 0);
    EXPECT_EQ(emu::watchdogStatus(board(), "watchdog1").timeout, 255);
    // Stops the watchdog at the close that follows.
    platform::write(fd, "V", 1);
    platform::close(fd);
}

}  // namespace
