/*
 * Drives the watchdog library through its public calls against an emulated board and checks return
 * values, exact standard error text, device state and raw request records. The fixture builds the
 * board and opens the device before a test body runs, then closes the device while the board still
 * exists. The library keeps its descriptor in one process-wide global, so an open or close in a
 * test changes what the following calls use. Tests that need a key take it from acquire(), pass it
 * to the requests and compare the text that printed() returns. Faults, locks and clock steps are
 * set on the board, not in the library.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TavriWdtlib.h"
#include "board_fixture.h"
#include "driver_test_support.h"
#include "emu/wdt_device.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The board clock counts nanoseconds: advancing it by 10 * kSecond must take a 30-second countdown
// to about 20.
constexpr long long kSecond = 1000000000LL;

class WdtLibrary : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "drivers"; }
    void SetUp() override {
        // The board has to be set up first, because OpenWdtDevice reaches the device through
        // platform::host().
        BoardTest::SetUp();
        CaptureStderr();
        bool opened = OpenWdtDevice();
        // The capture ends before the assertion, since a failed ASSERT returns at once and would
        // leave the capture active for the next CaptureStderr.
        GetCapturedStderr();
        ASSERT_TRUE(opened);
    }
    // The descriptor lives in a library global that outlasts the fixture, so it is closed here or
    // the next test would start with it. The result is ignored because a test may have closed the
    // device already, which makes CloseWdtDevice return false.
    void TearDown() override {
        CaptureStderr();
        CloseWdtDevice();
        GetCapturedStderr();
        BoardTest::TearDown();
    }

    // Runs fn with standard error captured; what it printed.
    static std::string printed(const std::function<void()>& fn) {
        // GoogleTest allows one standard error capture at a time, so fn must not call printed() or
        // acquire() itself.
        CaptureStderr();
        fn();
        return GetCapturedStderr();
    }

    // Takes the watchdog and returns its key. The checks inside do not stop the test: if the
    // request is refused, key keeps its 0 and later requests fail with it.
    uint64_t acquire() {
        uint64_t key = 0;
        std::string text = printed([&] { EXPECT_TRUE(AcquireWdt(&key)); });
        EXPECT_EQ(text, "Able to acquire WDT key\n");
        return key;
    }
};

// Each request with the key, as a call that reports its result.
struct Request {
    const char* name;
    // The number that goes into the request code, used to aim an injected fault at this request
    // alone.
    unsigned nr;
    std::function<bool(uint64_t)> call;
    // What the library prints when the ioctl fails and the record carries no error code.
    const char* failureLine;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Acquire (4) is not in it because it takes a pointer to the key, not a key.
const std::vector<Request>& keyedRequests() {
    static const std::vector<Request> all = {
        {"release", 5, [](uint64_t k) { return ReleaseWdt(k); }, "Unable to release WDT device. \n"},
        {"reload and start", 1, [](uint64_t k) { return ReloadAndStartWdt(k, 30); },
         "Unable to reload and start WDT. \n"},
        {"stop", 3, [](uint64_t k) { return StopWdt(k); }, "Unable to stop WDT. \n"},
        {"status", 2,
         [](uint64_t k) {
             bool running = false;
             return GetWdtStatus(k, &running);
         },
         "Failed to get WDT status\n"},
        {"start on next boot", 6, [](uint64_t k) { return StartWdtOnNextOSBoot(k, 60); },
         "Unable to set WDT to start on next reboot. \n"},
    };
    return all;
}

TEST_F(WdtLibrary, RequestsWithoutAnOpenDeviceFailSilently) {
    printed([] { CloseWdtDevice(); });
    EXPECT_EQ(driver_test::wdtDescriptor(), 0);
    emu::wdt::clearRequests(board());
    // An arbitrary nonzero value shows that a failed acquire does not write to the caller's key.
    uint64_t key = 77;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(AcquireWdt(&key)); }), "");
    EXPECT_EQ(key, 77u);
    for (const auto& r : keyedRequests()) EXPECT_EQ(printed([&] { EXPECT_FALSE(r.call(key)); }), "") << r.name;
    // The library tests its handle before calling ioctl, so the board must have logged nothing.
    EXPECT_TRUE(emu::wdt::requests(board()).empty());
}

TEST_F(WdtLibrary, OpenAndCloseReportOnStandardError) {
    EXPECT_EQ(printed([] { EXPECT_TRUE(CloseWdtDevice()); }), "Successfully closed driver device handle\n");
    EXPECT_EQ(driver_test::wdtDescriptor(), 0);
    // The first close set the handle to 0, so a second one returns false without printing.
    EXPECT_EQ(printed([] { EXPECT_FALSE(CloseWdtDevice()); }), "");

    EXPECT_EQ(printed([] { EXPECT_TRUE(OpenWdtDevice()); }), "Open wdt device file successfully...\n");
    int held = driver_test::wdtDescriptor();
    EXPECT_NE(held, 0);
    // A failed open keeps what was held.
    emu::wdt::injectOpenErrno(board(), EACCES);
    // OpenWdtDevice returns on the failed open before it reaches the lines that close and replace
    // the held descriptor.
    EXPECT_EQ(printed([] { EXPECT_FALSE(OpenWdtDevice()); }), "Cannot open wdt device file...\n");
    EXPECT_EQ(driver_test::wdtDescriptor(), held);
}

TEST_F(WdtLibrary, AMissingDeviceCannotBeOpened) {
    CloseWdtDevice();
    board().remove(emu::wdt::kDevicePath);
    EXPECT_EQ(printed([] { EXPECT_FALSE(OpenWdtDevice()); }), "Cannot open wdt device file...\n");
    EXPECT_EQ(driver_test::wdtDescriptor(), 0);
}

TEST_F(WdtLibrary, OpeningAgainKeepsOneWorkingDescriptor) {
    // The count already includes the descriptor from SetUp, so two more opens must each close the
    // one they replace to leave it unchanged.
    const int before = driver_test::deviceDescriptors();
    printed([] { EXPECT_TRUE(OpenWdtDevice()); });
    printed([] { EXPECT_TRUE(OpenWdtDevice()); });
    EXPECT_EQ(driver_test::deviceDescriptors(), before) << "an open leaked the descriptor held before";
    const int held = driver_test::wdtDescriptor();
    EXPECT_GT(held, 0);
    // The close-on-exec flag keeps the descriptor from passing to programs this process starts.
    EXPECT_TRUE(::fcntl(held, F_GETFD) & FD_CLOEXEC);
    uint64_t key = acquire();
    EXPECT_NE(key, 0u);
    EXPECT_EQ(printed([&] { EXPECT_TRUE(ReleaseWdt(key)); }), "Able to release WDT device. \n");
}

TEST_F(WdtLibrary, ANullKeyOrRunningFlagGivesFalseWithoutARequest) {
    emu::wdt::clearRequests(board());
    EXPECT_EQ(printed([] { EXPECT_FALSE(AcquireWdt(nullptr)); }), "");
    uint64_t key = acquire();
    // Acquiring logs a request of its own, so the log is cleared again before the null flag is
    // tried.
    emu::wdt::clearRequests(board());
    EXPECT_EQ(printed([&] { EXPECT_FALSE(GetWdtStatus(key, nullptr)); }), "");
    EXPECT_TRUE(emu::wdt::requests(board()).empty());
    printed([&] { ReleaseWdt(key); });
}

TEST_F(WdtLibrary, DescriptorZeroIsNeverKept) {
    // With standard input closed the next descriptor is 0, which the
    // library's state reads as "not open".
    printed([] { CloseWdtDevice(); });
    int savedStdin = ::dup(0);
    // Checked while standard input is still open, so an early return here leaves it intact.
    ASSERT_GE(savedStdin, 0);
    ::close(0);
    // Results go into locals until standard input is back in place; the checks on them follow
    // after that.
    std::string text = printed([] { EXPECT_TRUE(OpenWdtDevice()); });
    int handle = driver_test::wdtDescriptor();
    uint64_t key = 0;
    bool acquired = false;
    printed([&] { acquired = AcquireWdt(&key); });
    ::dup2(savedStdin, 0);
    ::close(savedStdin);
    EXPECT_EQ(text, "Open wdt device file successfully...\n");
    EXPECT_GT(handle, 0);
    EXPECT_TRUE(acquired);
}

TEST_F(WdtLibrary, AcquireHandsOutAKeyOnce) {
    uint64_t key = acquire();
    EXPECT_NE(key, 0u);
    EXPECT_EQ(emu::wdt::state(board()).key, key);
    // The refused call must leave this 5 alone, as AcquireWdt stores a key only after the driver
    // accepted the request.
    uint64_t second = 5;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(AcquireWdt(&second)); }), "\tWatchdog Already Aquired\n");
    EXPECT_EQ(second, 5u);
    EXPECT_EQ(printed([&] { EXPECT_TRUE(ReleaseWdt(key)); }), "Able to release WDT device. \n");
    EXPECT_NE(acquire(), 0u);
}

// Before an acquire, any key gives the not-acquired text; afterwards a wrong key, here the real
// one plus 1, gives the invalid-key text. The texts are compared byte for byte, spelling and
// leading tab included.
TEST_F(WdtLibrary, EveryRequestNeedsTheKeyOfAnAcquiredWatchdog) {
    for (const auto& r : keyedRequests())
        EXPECT_EQ(printed([&] { EXPECT_FALSE(r.call(1)); }), "\tWatchdog Not Aquired\n") << r.name;
    uint64_t key = acquire();
    for (const auto& r : keyedRequests())
        EXPECT_EQ(printed([&] { EXPECT_FALSE(r.call(key + 1)); }), "\tInvalid Key\n") << r.name;
    EXPECT_FALSE(emu::wdt::state(board()).running);
    // The wrong-key round included a release, which must not have freed the watchdog.
    EXPECT_TRUE(emu::wdt::state(board()).acquired);
}

// The library passes 0 on unchanged; the refusal comes back as an error code in the record, which
// showError turns into this text.
TEST_F(WdtLibrary, TimeoutZeroIsRefused) {
    uint64_t key = acquire();
    EXPECT_EQ(printed([&] { EXPECT_FALSE(ReloadAndStartWdt(key, 0)); }), "\tInvalid Timeout Value\n");
    EXPECT_EQ(printed([&] { EXPECT_FALSE(StartWdtOnNextOSBoot(key, 0)); }), "\tInvalid Timeout Value\n");
    auto s = emu::wdt::state(board());
    EXPECT_FALSE(s.running);
    EXPECT_FALSE(s.nextBootArmed);
}

TEST_F(WdtLibrary, StatusFollowsReloadStopAndTheBoardClock) {
    uint64_t key = acquire();
    // Starts as true so that the false expected below must have been written by the call.
    bool running = true;
    EXPECT_EQ(printed([&] { EXPECT_TRUE(GetWdtStatus(key, &running)); }),
              "Able to get WDT status\nwdttimerstatus = 0 ,wdttimerstate = 0 ,wdtcountdownperiod = 0\n");
    EXPECT_FALSE(running);

    EXPECT_EQ(printed([&] { EXPECT_TRUE(ReloadAndStartWdt(key, 30)); }), "Able to reload and start WDT. \n");
    EXPECT_EQ(printed([&] { EXPECT_TRUE(GetWdtStatus(key, &running)); }),
              "Able to get WDT status\nwdttimerstatus = 0 ,wdttimerstate = 1 ,wdtcountdownperiod = 30\n");
    EXPECT_TRUE(running);

    board().advanceClock(10 * kSecond);
    // 30 seconds less the 10 that passed leaves 20; the reload that follows must bring it back to
    // 30, not add to it.
    EXPECT_NEAR(emu::wdt::secondsLeft(board()), 20u, 1u);
    printed([&] { EXPECT_TRUE(ReloadAndStartWdt(key, 30)); });
    EXPECT_NEAR(emu::wdt::secondsLeft(board()), 30u, 1u);

    EXPECT_EQ(printed([&] { EXPECT_TRUE(StopWdt(key)); }), "Able to stop WDT. \n");
    printed([&] { EXPECT_TRUE(GetWdtStatus(key, &running)); });
    EXPECT_FALSE(running);
    EXPECT_EQ(printed([&] { EXPECT_TRUE(ReleaseWdt(key)); }), "Able to release WDT device. \n");
}

// Lets a 60-second countdown run out and expects an event in the board's log, with the watchdog
// still acquired and no tool called.
TEST_F(WdtLibrary, AMissedDeadlineIsRecordedAndNeverActedOn) {
    uint64_t key = acquire();
    printed([&] { ReloadAndStartWdt(key, 60); });
    // 50 of 60 seconds have passed, so a status request must not log a miss yet.
    board().advanceClock(50 * kSecond);
    bool running = false;
    printed([&] { GetWdtStatus(key, &running); });
    const std::string wouldReset = "would-reset /dev/tavriwdt timeout 60 s";
    auto events = board().events();
    EXPECT_EQ(std::count(events.begin(), events.end(), wouldReset), 0);

    // Now 61 seconds have passed. The timer status turns to 1 and the period to 0, while the timer
    // state stays 1, so running is still true.
    board().advanceClock(11 * kSecond);
    std::string text = printed([&] { EXPECT_TRUE(GetWdtStatus(key, &running)); });
    EXPECT_EQ(text, "Able to get WDT status\nwdttimerstatus = 1 ,wdttimerstate = 1 ,wdtcountdownperiod = 0\n");
    // A second status after the miss must not log the event again, hence the count of exactly 1.
    printed([&] { GetWdtStatus(key, &running); });
    events = board().events();
    EXPECT_EQ(std::count(events.begin(), events.end(), wouldReset), 1);
    EXPECT_TRUE(emu::wdt::state(board()).acquired);
    EXPECT_TRUE(board().toolCalls().empty());
    // A reload after the miss starts a fresh countdown.
    printed([&] { EXPECT_TRUE(ReloadAndStartWdt(key, 5)); });
    EXPECT_EQ(printed([&] { GetWdtStatus(key, &running); }),
              "Able to get WDT status\nwdttimerstatus = 0 ,wdttimerstate = 1 ,wdtcountdownperiod = 5\n");
}

TEST_F(WdtLibrary, RunningOnlyForTimerStateOne) {
    uint64_t key = acquire();
    for (auto [state, expected] : {std::pair{1, true}, {0, false}, {2, false}, {255, false}}) {
        emu::wdt::update(board(), [&](emu::wdt::State& s) { s.reportedTimerState = state; });
        // Starts as the opposite of the expected value, so a call that never writes the flag fails
        // the check.
        bool running = !expected;
        printed([&] { EXPECT_TRUE(GetWdtStatus(key, &running)); });
        EXPECT_EQ(running, expected) << "timer state " << state;
    }
    // A refused status leaves the flag alone.
    bool running = true;
    printed([&] { EXPECT_FALSE(GetWdtStatus(key + 1, &running)); });
    EXPECT_TRUE(running);
}

TEST_F(WdtLibrary, StartOnNextBootArmsTheDevice) {
    uint64_t key = acquire();
    EXPECT_EQ(printed([&] { EXPECT_TRUE(StartWdtOnNextOSBoot(key, 120)); }),
              "Able to set WDT to start on next reboot. \n");
    auto s = emu::wdt::state(board());
    EXPECT_TRUE(s.nextBootArmed);
    EXPECT_EQ(s.nextBootTimeout, 120u);
    // Arming for the next boot must not start the countdown now.
    EXPECT_FALSE(s.running);
}

TEST_F(WdtLibrary, HardwareLockRefusesAcquire) {
    // The lock is set on the board directly, and the acquire then has to fail even though nobody
    // holds the watchdog.
    emu::wdt::update(board(), [](emu::wdt::State& s) { s.hardwareLocked = true; });
    uint64_t key = 3;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(AcquireWdt(&key)); }), "\tHardware Locked\n");
    EXPECT_EQ(key, 3u);
}

// Takes ints so that hex literals and the results of k() can share one list without narrowing
// errors; each is cut to its low 8 bits.
std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Compares codes and bytes with fixed values, so a change in packing, field order or request
// number shows up here. The size field in each code is 8 although the records are 12 or 16 bytes
// long.
TEST_F(WdtLibrary, RequestsCarryTheirCodesAndPackedRecords) {
    emu::wdt::clearRequests(board());
    uint64_t key = 0x1122334455667788ULL;
    printed([&] { AcquireWdt(&key); });
    printed([&] {
        // 65535 fills both timeout bytes with 0xFF, while 0x0102 below must appear as 0x02, 0x01,
        // which proves the low byte comes first.
        ReloadAndStartWdt(key, 65535);
        bool running;
        GetWdtStatus(key, &running);
        StartWdtOnNextOSBoot(key, 0x0102);
        StopWdt(key);
        ReleaseWdt(key);
    });
    // Gives byte i of the key, lowest first: 0x1122334455667788 would give 0x88 for 0 and 0x11 for
    // 7. It reads key by reference, after the acquire has replaced the starting value with the
    // granted key.
    auto k = [&](int i) { return static_cast<int>((key >> (8 * i)) & 0xff); };
    const std::vector<std::pair<unsigned long, std::vector<uint8_t>>> expected = {
        // acquire sends what the caller's key variable holds
        {0xC0084C04, bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0})},
        {0xC0084C01, bytes({k(0), k(1), k(2), k(3), k(4), k(5), k(6), k(7), 0xFF, 0xFF, 0, 0, 0, 0, 0, 0})},
        {0xC0084C02, bytes({0, 0, 0, 0, k(0), k(1), k(2), k(3), k(4), k(5), k(6), k(7), 0, 0, 0, 0})},
        {0xC0084C06, bytes({k(0), k(1), k(2), k(3), k(4), k(5), k(6), k(7), 0x02, 0x01, 0, 0, 0, 0, 0, 0})},
        {0xC0084C03, bytes({k(0), k(1), k(2), k(3), k(4), k(5), k(6), k(7), 0, 0, 0, 0})},
        {0xC0084C05, bytes({k(0), k(1), k(2), k(3), k(4), k(5), k(6), k(7), 0, 0, 0, 0})},
    };
    auto calls = emu::wdt::requests(board());
    // Must stop the test on a mismatch, as the loop indexes both lists by the same i.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].code, expected[i].first) << i;
        EXPECT_EQ(calls[i].record, expected[i].second) << i;
    }
}

TEST_F(WdtLibrary, TheDriverErrorCountsBeforeTheIoctlResult) {
    uint64_t key = acquire();
    for (const auto& r : keyedRequests()) {
        emu::wdt::clearFaults(board());
        // A failed ioctl with no error code in the record has to print the request's own failure
        // line.
        emu::wdt::injectErrno(board(), r.nr, EIO);
        EXPECT_EQ(printed([&] { EXPECT_FALSE(r.call(key)); }), r.failureLine) << r.name;
        // With an error code in the record only the error text is printed.
        emu::wdt::injectError(board(), r.nr, 4);
        EXPECT_EQ(printed([&] { EXPECT_FALSE(r.call(key)); }), "\tWatchdog Already Aquired\n") << r.name;
    }
    emu::wdt::clearFaults(board());
    // Request 4 is acquire, tested apart because it is not in the table; the caller's 9 must
    // survive the failure.
    emu::wdt::injectErrno(board(), 4, EIO);
    uint64_t other = 9;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(AcquireWdt(&other)); }), "Unable to acquire WDT key.\n");
    EXPECT_EQ(other, 9u);
}

TEST_F(WdtLibrary, AnErrorInAnAcceptedIoctlStillFails) {
    uint64_t key = acquire();
    // Puts error 3 into the reply to request 1, the reload; the call must fail on the record's
    // error alone.
    emu::wdt::injectError(board(), 1, 3);
    EXPECT_EQ(printed([&] { EXPECT_FALSE(ReloadAndStartWdt(key, 10)); }), "\tHardware Locked\n");
    EXPECT_FALSE(emu::wdt::state(board()).running);
}

// Needs no board, since showError only prints. Codes 0 and 9 lie on either side of the known 1 to
// 5 and share the fallback text.
TEST(WdtErrors, ShowErrorPrintsTheDriverTexts) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "\tUnknown error\n"},
        {1, "\tInvalid Key\n"},
        {2, "\tInvalid Timeout Value\n"},
        {3, "\tHardware Locked\n"},
        {4, "\tWatchdog Already Aquired\n"},
        {5, "\tWatchdog Not Aquired\n"},
        {9, "\tUnknown error\n"},
    };
    for (const auto& [code, text] : cases) {
        CaptureStderr();
        showError(code);
        EXPECT_EQ(GetCapturedStderr(), text) << code;
    }
}

TEST_F(WdtLibrary, ProcessesOnOneBoardShareTheWatchdog) {
    uint64_t key = acquire();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another process with its own descriptor meets the acquired watchdog.
        uint64_t other = 0;
        // The open replaces the descriptor inherited through fork, closing only the child's copy.
        // Its acquire must then be refused because the parent holds the watchdog. _exit ends the
        // child without running the parent's test teardown or exit handlers.
        bool refused = OpenWdtDevice() && !AcquireWdt(&other);
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent's key must still work after the child has opened the device and exited.
    EXPECT_EQ(printed([&] { EXPECT_TRUE(ReleaseWdt(key)); }), "Able to release WDT device. \n");
}

}  // namespace
