/*
 * Drives the EC and SIO watchdog back-ends against emulated devices and reads the device state
 * back directly, not through the code under test. Rules common to both back-ends run as one
 * parameterised suite over a table of function pointers; the other suites cover the lookup by
 * identity, the remaining time and the trust placed in the EC start record. That record is a real
 * shared memory object outside the emulated board, so teardown must remove it or its start time
 * would reach the next test. Time passes by advancing the board's clock.
 */
#include "emu/watchdog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "board_fixture.h"
#include "helper_process.h"
#include "platform/host.h"
#include "watchdog/ec_wdt.h"
#include "watchdog/ec_wdt_record.h"
#include "watchdog/sio_wdt.h"
#include "watchdog/wdt_device.h"

namespace {

using namespace boardio;
using emu::testing::BoardTest;

constexpr long long kSec = 1000000000LL;

// One watchdog back-end as the tests drive it.
struct Backend {
    const char* name;
    const char* identity;
    // Whether the emulated driver offers a timeleft attribute. Where it does not, the back-end
    // works out the remaining time from its start record.
    bool timeleft;
    // The operations share their result codes: 1 for done, 0 when the driver refuses or nothing is
    // running, -1 for a bad argument and -2 when the device cannot be found or opened.
    int (*set)(unsigned int);
    int (*enable)(unsigned int);
    int (*keepAlive)();
    int (*disable)();
    int (*get)(unsigned int*);
    int (*status)(bool*);
};

const Backend kEc{"Ec",
                  ec_it5125_identity,
                  false,
                  EcWDT::WatchDogTimerSetTimerValue,
                  EcWDT::WatchDogTimerEnableTimer,
                  EcWDT::WatchDogTimerKeepAlive,
                  EcWDT::WatchDogTimerDisableTimer,
                  EcWDT::WatchDogTimerGetTimerValue,
                  EcWDT::WatchDogTimerGetStatus};
const Backend kSio{"Sio",
                   nct_wdt_identity,
                   true,
                   SioWDT::WatchDogTimerSetTimerValue,
                   SioWDT::WatchDogTimerEnableTimer,
                   SioWDT::WatchDogTimerKeepAlive,
                   SioWDT::WatchDogTimerDisableTimer,
                   SioWDT::WatchDogTimerGetTimerValue,
                   SioWDT::WatchDogTimerGetStatus};

// gtest finds this by argument-dependent lookup and prints the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

class WatchdogFixture : public BoardTest {
protected:
    void TearDown() override {
        ecwdt::removeRecord();
        BoardTest::TearDown();
    }
    // The 60 is the timeout the device starts with when it is merely opened. maxTimeout is the
    // driver's own limit, separate from the 65535 that the back-ends check themselves.
    void addWatchdog(int index, const char* identity, bool timeleft = true, int maxTimeout = 65535) {
        emu::addWatchdog(board(), {"/sys/devices/platform/wdt" + std::to_string(index), index, identity, timeleft, 60,
                                   maxTimeout});
    }
    emu::WatchdogStatus device(int index = 0) {
        return emu::watchdogStatus(board(), "watchdog" + std::to_string(index));
    }
    // Moves the board's wall clock to a tenth of a second past a whole
    // second, so whole-second arithmetic in a test cannot straddle a tick.
    void alignClock() {
        timespec ts = platform::host().now(CLOCK_REALTIME);
        // The step may be negative: at 0.7 s past the second the clock goes back 0.6 s, at 0.02 s
        // it goes forward 0.08 s. Either way it stays within the same second.
        board().advanceClock(kSec / 10 - ts.tv_nsec);
    }
    int64_t now() { return platform::host().now(CLOCK_REALTIME).tv_sec; }
};

class WatchdogBackends : public WatchdogFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        WatchdogFixture::SetUp();
        addWatchdog(0, GetParam().identity, GetParam().timeleft);
    }
};

TEST_P(WatchdogBackends, StartKeepAliveAndStopDriveTheDevice) {
    const Backend& b = GetParam();
    // Starts as true so that the false below must have been written by the call.
    bool running = true;
    EXPECT_EQ(b.status(&running), 1);
    EXPECT_FALSE(running);

    EXPECT_EQ(b.set(30), 1);
    EXPECT_TRUE(device().running);
    EXPECT_FALSE(device().held) << "each operation closes the device again";
    EXPECT_EQ(device().timeout, 30);
    EXPECT_EQ(b.status(&running), 1);
    EXPECT_TRUE(running);

    board().advanceClock(20 * kSec);
    // 20 of the 30 s have passed. The keep-alive must bring the count back to about 30, with up to
    // two seconds of slack.
    EXPECT_LE(device().timeleft, 10);
    EXPECT_EQ(b.keepAlive(), 1);
    EXPECT_GE(device().timeleft, 28);

    EXPECT_EQ(b.enable(45), 1);
    EXPECT_EQ(device().timeout, 45);

    EXPECT_EQ(b.disable(), 1);
    EXPECT_FALSE(device().running);
    EXPECT_EQ(b.status(&running), 1);
    EXPECT_FALSE(running);
    EXPECT_EQ(device().expiries, 0);
}

// Opening the device would start it with its own 60 s.
TEST_P(WatchdogBackends, TimeoutsOutsideTheDevicesRangeAreRefusedWithoutTouchingIt) {
    const Backend& b = GetParam();
    // Zero, one past the top, and a negative value as it arrives after conversion to unsigned,
    // 4294967295.
    for (unsigned int seconds : {0u, 65536u, static_cast<unsigned int>(-1)}) {
        EXPECT_EQ(b.set(seconds), -1) << seconds;
        EXPECT_EQ(b.enable(seconds), -1) << seconds;
    }
    EXPECT_FALSE(device().running);
    // An empty event list shows that the device was not even opened, which the running flag alone
    // would not prove.
    EXPECT_TRUE(board().events().empty());
    EXPECT_EQ(b.set(65535), 1);
    EXPECT_EQ(device().timeout, 65535);
}

// Opening started the device: a timeout its driver refuses must not leave it
// counting down on its own 60 s, as the caller was told nothing started.
TEST_P(WatchdogBackends, ATimeoutTheDriverRefusesLeavesTheWatchdogAsItWas) {
    const Backend& b = GetParam();
    // Replaces the device from SetUp with one whose driver stops at 300 s. 301 and 600 then pass
    // the back-end's own range check and are refused only by the driver.
    addWatchdog(0, b.identity, b.timeleft, 300);
    EXPECT_EQ(b.set(301), 0);
    EXPECT_EQ(b.enable(600), 0);
    EXPECT_FALSE(device().running);
    // Twice the default 60 s: a device left running by the failed calls would have expired by now
    // and been counted.
    board().advanceClock(120 * kSec);
    EXPECT_EQ(device().expiries, 0);

    // One that was running keeps running as it was.
    ASSERT_EQ(b.set(30), 1);
    // The failed attempt must leave the earlier 30 s in force, neither stopping the device nor
    // falling back to its default.
    EXPECT_EQ(b.set(301), 0);
    EXPECT_TRUE(device().running);
    EXPECT_EQ(device().timeout, 30);
    EXPECT_EQ(b.set(300), 1);
    EXPECT_EQ(device().timeout, 300);
    EXPECT_EQ(b.disable(), 1);
    EXPECT_EQ(device().expiries, 0);
}

TEST_P(WatchdogBackends, AClearNeverStartsAStoppedWatchdog) {
    const Backend& b = GetParam();
    EXPECT_EQ(b.keepAlive(), 0);
    EXPECT_FALSE(device().running);
    // Since opening starts the device, a clear has to find out that it is stopped without opening
    // it.
    EXPECT_TRUE(board().events().empty());
    ASSERT_EQ(b.set(30), 1);
    ASSERT_EQ(b.disable(), 1);
    EXPECT_EQ(b.keepAlive(), 0);
    EXPECT_FALSE(device().running);
}

TEST_P(WatchdogBackends, ADeviceHeldByAnotherOpenerIsNotAvailable) {
    const Backend& b = GetParam();
    int holder = platform::host().open("/dev/watchdog0", O_RDWR);
    ASSERT_GE(holder, 0);
    EXPECT_EQ(b.set(30), -2);
    EXPECT_EQ(b.keepAlive(), -2);
    EXPECT_EQ(b.disable(), -2);
    // By the Linux watchdog convention, a V written before the close lets the driver stop the
    // timer. Without it the device would run on and the last check would fail.
    platform::host().write(holder, "V", 1);
    platform::host().close(holder);
    EXPECT_FALSE(device().running);
}

TEST_P(WatchdogBackends, WithoutTheDriverEveryOperationSaysNotFound) {
    const Backend& b = GetParam();
    board().remove("/sys/class/watchdog/watchdog0");
    unsigned int secs = 7;
    bool running = true;
    EXPECT_EQ(b.set(30), -2);
    EXPECT_EQ(b.keepAlive(), -2);
    EXPECT_EQ(b.disable(), -2);
    EXPECT_EQ(b.status(&running), -2);
    // Null outputs are refused before the device is looked for, so these give -1 and not -2 even
    // with the driver gone.
    EXPECT_EQ(b.status(nullptr), -1);
    EXPECT_EQ(b.get(nullptr), -1);
    EXPECT_TRUE(running);
    // The EC back-end is left out because with no start record it answers 1 and zero seconds,
    // device or not.
    if (b.timeleft) {
        EXPECT_EQ(b.get(&secs), -2);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, WatchdogBackends, ::testing::Values(kEc, kSio),
                         [](const auto& info) { return std::string(info.param.name); });

using WatchdogLookup = WatchdogFixture;

// Name order is textual: watchdog10 sorts before watchdog2, so the last EC match is watchdog2.
// watchdog3 sorts later still but has the other identity.
TEST_F(WatchdogLookup, TheLastMatchInNameOrderIsUsed) {
    addWatchdog(2, ec_it5125_identity);
    addWatchdog(10, ec_it5125_identity);
    addWatchdog(3, nct_wdt_identity);
    char path[300] = {};
    // The result is the length of the path without its terminating null.
    EXPECT_EQ(GetWDTDeviceSysNode(ec_it5125_identity, path, sizeof path), 29);
    EXPECT_STREQ(path, "/sys/class/watchdog/watchdog2");
    EXPECT_EQ(EcWDT::WatchDogTimerSetTimerValue(20), 1);
    EXPECT_TRUE(device(2).running);
    EXPECT_FALSE(device(10).running);
    EXPECT_FALSE(device(3).running);

    EXPECT_EQ(GetWDTDeviceFd("Unknown WDT"), -1);
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(GetWDTDeviceFd(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(GetWDTDeviceSysNode(ec_it5125_identity, nullptr, 10), -1);
    for (int bad : {SetWDTTimeout(-1, 5), SetWDTKeepAlive(-1), DisableWDT(-1)}) {
        EXPECT_EQ(bad, -1);
        EXPECT_EQ(errno, EBADF);
    }
}

class EcRemainingTime : public WatchdogFixture {
protected:
    void SetUp() override {
        WatchdogFixture::SetUp();
        // No timeleft attribute, so the values in this suite can only come from the record and the
        // timeout.
        addWatchdog(0, ec_it5125_identity, false);
        alignClock();
    }
};

TEST_F(EcRemainingTime, ComesFromTheRecordAndTheTimeout) {
    struct Case {
        int64_t ago;
        unsigned int expected;
    };
    // The device keeps its default 60 s here, so the result is 60 less the age of the record: 20 s
    // ago leaves 40. At 75 s the difference would be negative and is reported as 0.
    for (const Case& c : {Case{75, 0}, Case{20, 40}, Case{60, 0}, Case{0, 60}}) {
        ASSERT_EQ(ecwdt::writeRecord(now() - c.ago), 0);
        unsigned int secs = 99;
        EXPECT_EQ(EcWDT::WatchDogTimerGetTimerValue(&secs), 1);
        EXPECT_EQ(secs, c.expected) << c.ago << " s ago";
    }
}

TEST_F(EcRemainingTime, IsZeroBeforeAStartAndAfterAStop) {
    unsigned int secs = 99;
    EXPECT_EQ(EcWDT::WatchDogTimerGetTimerValue(&secs), 1);
    EXPECT_EQ(secs, 0u);
    ASSERT_EQ(EcWDT::WatchDogTimerSetTimerValue(60), 1);
    board().advanceClock(15 * kSec);
    EXPECT_EQ(EcWDT::WatchDogTimerGetTimerValue(&secs), 1);
    // The start wrote the record itself: 60 s less the 15 s advance.
    EXPECT_EQ(secs, 45u);
    ASSERT_EQ(EcWDT::WatchDogTimerDisableTimer(), 1);
    secs = 99;
    EXPECT_EQ(EcWDT::WatchDogTimerGetTimerValue(&secs), 1);
    EXPECT_EQ(secs, 0u);
}

TEST_F(EcRemainingTime, NeedsTheWatchdogsClassDirectory) {
    // With a valid record the timeout is needed as well, and it comes from the device, hence -2
    // here where a missing record would give 1.
    ASSERT_EQ(ecwdt::writeRecord(now() - 5), 0);
    board().remove("/sys/class/watchdog/watchdog0");
    unsigned int secs = 99;
    EXPECT_EQ(EcWDT::WatchDogTimerGetTimerValue(&secs), -2);
    EXPECT_EQ(secs, 99u);
}

TEST_F(WatchdogLookup, SioRemainingTimeIsTheDriversTimeLeft) {
    addWatchdog(0, nct_wdt_identity, true);
    ASSERT_EQ(SioWDT::WatchDogTimerSetTimerValue(40), 1);
    board().advanceClock(10 * kSec);
    unsigned int secs = 0;
    EXPECT_EQ(SioWDT::WatchDogTimerGetTimerValue(&secs), 1);
    EXPECT_TRUE(secs >= 28 && secs <= 30) << secs;
    // The device is still found but its remaining time cannot be read, which gives 0 instead of
    // the -2 for a missing device.
    board().remove("/sys/devices/platform/wdt0/watchdog/watchdog0/timeleft");
    EXPECT_EQ(SioWDT::WatchDogTimerGetTimerValue(&secs), 0);
}

// The shared record must not be something another local user can plant.
class EcRecordTrust : public WatchdogFixture {
protected:
    void SetUp() override {
        WatchdogFixture::SetUp();
        addWatchdog(0, ec_it5125_identity, false);
    }
    // Pre-creates the object as a stranger would leave it.
    void plant(uid_t owner, mode_t mode) {
        // O_EXCL makes this fail if a record is still there, so the tests must remove the old one
        // before planting again.
        int fd = ::shm_open(platform::ipcName(ecwdt::kRecordName).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        // The content is a plausible start time of the right size, so only the owner or the mode
        // can make the record untrusted.
        int64_t t = now();
        ASSERT_EQ(::write(fd, &t, sizeof t), static_cast<ssize_t>(sizeof t));
        ASSERT_EQ(::fchown(fd, owner, owner), 0);
        // The mode is set explicitly because the one given at creation is reduced by the umask.
        ASSERT_EQ(::fchmod(fd, mode), 0);
        ::close(fd);
    }
    struct stat recordStat() {
        struct stat st {};
        int fd = ::shm_open(platform::ipcName(ecwdt::kRecordName).c_str(), O_RDONLY, 0);
        // EXPECT and not ASSERT, since gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_GE(fd, 0);
        ::fstat(fd, &st);
        ::close(fd);
        return st;
    }
};

TEST_F(EcRecordTrust, IsCreatedReadableByAllWritableByTheOwnerOnly) {
    // This umask would cut a plain 0644 creation down to 0600, so the check below shows that the
    // mode is forced. The old umask is restored before the first ASSERT, so a failure cannot pass
    // it on to later tests.
    mode_t old = ::umask(077);
    int r = EcWDT::WatchDogTimerSetTimerValue(30);
    ::umask(old);
    ASSERT_EQ(r, 1);
    struct stat st = recordStat();
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // The record is a single 64-bit time.
    EXPECT_EQ(st.st_size, 8);
}

// Root's start and keep-alive replace a record it cannot trust; the
// remaining-time query never reads one.
TEST_F(EcRecordTrust, ForeignOrOpenObjectsAreReplacedByRoot) {
    struct Case {
        uid_t owner;
        mode_t mode;
        bool trusted;
    };
    const Case cases[] = {
        {4321, 0644, false},         // another user's
        {::geteuid(), 0666, false},  // anyone may write it
        {::geteuid(), 0664, false},  // the group may write it
        {::geteuid(), 0644, true},  {0, 0600, true},
    };
    for (const Case& c : cases) {
        plant(c.owner, c.mode);
        unsigned int secs = 99;
        // The query refuses an untrusted record with 0 and does not repair it; the start on the
        // next line does.
        EXPECT_EQ(EcWDT::WatchDogTimerGetTimerValue(&secs), c.trusted ? 1 : 0) << c.owner << " " << std::oct << c.mode;
        EXPECT_EQ(EcWDT::WatchDogTimerSetTimerValue(30), 1);
        EXPECT_EQ(recordStat().st_uid, c.trusted ? c.owner : ::geteuid());
        // A trusted record is reused with its mode untouched, so 0600 stays 0600, while a
        // replacement gets 0644.
        EXPECT_EQ(recordStat().st_mode & 07777, c.trusted ? c.mode : 0644u);
        EXPECT_EQ(EcWDT::WatchDogTimerGetTimerValue(&secs), 1);
        EXPECT_TRUE(device().running);
        ASSERT_EQ(ecwdt::removeRecord(), 0);
        // Planted a second time to test the keep-alive alone. The device still runs from the start
        // above, without which the keep-alive would return 0.
        plant(c.owner, c.mode);
        EXPECT_EQ(EcWDT::WatchDogTimerKeepAlive(), 1);
        EXPECT_EQ(recordStat().st_uid, c.trusted ? c.owner : ::geteuid());
        EXPECT_EQ(EcWDT::WatchDogTimerDisableTimer(), 1);
        ASSERT_EQ(ecwdt::removeRecord(), 0);
    }
}

TEST_F(EcRecordTrust, AnotherUserRefusesAForeignRecordAndLeavesIt) {
    plant(4321, 0666);
    // User 4322 is neither the owner nor root. A separate process takes that identity, so this one
    // keeps its own.
    EXPECT_EQ(boardio::testing::runHelper({"ec-record-as", "4322"}), EPERM);
    EXPECT_EQ(recordStat().st_uid, 4321u);
}

}  // namespace
