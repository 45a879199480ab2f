/*
 * Drives the board's systemctl through platform::run and compares its words and exit codes with
 * the unit state that emu::systemd reports. Units have to be installed first; enabling then adds a
 * link in a wants folder, while starting and stopping change the active state alone. The closing
 * tests turn to the board's clock and time zone as seen through the host and the C library.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "emu/systemd.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;
namespace systemd = emu::systemd;

// WantedBy decides the folder that enable links the unit into, here timers.target.wants.
const char* kTimer =
    "[Unit]\nDescription=Demo timer\n\n[Timer]\nOnCalendar=*-*-* 1:2:3\n\n[Install]\nWantedBy=timers.target\n";

class Systemctl : public BoardTest {
protected:
    // With merge on, error text arrives in output next to the normal text; tests that need the two
    // apart pass false.
    platform::RunResult ctl(std::vector<std::string> words, bool merge = true) {
        words.insert(words.begin(), "systemctl");
        platform::RunOptions o;
        o.mergeStderr = merge;
        return platform::run(words, o);
    }
};

TEST_F(Systemctl, EnableStartStopDisableFollowTheUnit) {
    systemd::installUnit(board(), "demo.timer", kTimer);
    auto r = ctl({"is-enabled", "demo.timer"});
    EXPECT_EQ(r.output, "disabled\n");
    EXPECT_EQ(r.exitCode, 1);

    EXPECT_TRUE(ctl({"enable", "demo.timer"}).ok());
    EXPECT_TRUE(board().exists("/etc/systemd/system/timers.target.wants/demo.timer"));
    EXPECT_EQ(ctl({"is-enabled", "demo.timer"}).output, "enabled\n");
    // Enabled is not active: the unit has a link but was not started, and is-active answers that
    // with exit code 3.
    EXPECT_EQ(ctl({"is-active", "demo.timer"}).exitCode, 3);
    EXPECT_TRUE(ctl({"start", "demo.timer"}).ok());
    EXPECT_EQ(ctl({"is-active", "demo.timer"}).output, "active\n");

    auto status = ctl({"status", "demo.timer"}, false);
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.output.find("Loaded: loaded (/lib/systemd/system/demo.timer; enabled;"), std::string::npos)
        << status.output;
    EXPECT_NE(status.output.find("Active: active (waiting)"), std::string::npos);

    EXPECT_TRUE(ctl({"stop", "demo.timer"}).ok());
    EXPECT_TRUE(ctl({"disable", "demo.timer"}).ok());
    EXPECT_FALSE(systemd::isEnabled(board(), "demo.timer"));
    EXPECT_FALSE(systemd::isActive(board(), "demo.timer"));
    EXPECT_EQ(ctl({"status", "demo.timer"}).exitCode, 3);
    EXPECT_TRUE(ctl({"daemon-reload"}).ok());
    // Calls that exit non-zero are recorded too, so the eleven ctl calls above all count.
    EXPECT_EQ(board().toolCalls().size(), 11u);
}

TEST_F(Systemctl, MissingUnitsAnswerAsSystemctlDoes) {
    auto status = ctl({"status", "none.timer"}, false);
    EXPECT_EQ(status.exitCode, 4);
    EXPECT_EQ(status.output, "");
    EXPECT_EQ(status.errorOutput, "Unit none.timer could not be found.\n");
    auto enabled = ctl({"is-enabled", "none.timer"});
    EXPECT_EQ(enabled.output, "Failed to get unit file state for none.timer: No such file or directory\n");
    EXPECT_EQ(ctl({"start", "none.timer"}).exitCode, 5);
    EXPECT_EQ(ctl({"enable", "none.timer"}).exitCode, 1);
    EXPECT_EQ(ctl({"is-active", "none"}).output, "inactive\n");
}

TEST_F(Systemctl, ServiceNamesWithoutSuffixAndInjectedFailures) {
    // Without an [Install] section there is nothing to enable, hence "static" below.
    systemd::installUnit(board(), "teskhwioctrl.service", "[Service]\nExecStart=/usr/bin/true\n");
    EXPECT_EQ(ctl({"is-active", "teskhwioctrl"}).exitCode, 3);
    EXPECT_EQ(ctl({"is-enabled", "teskhwioctrl"}).output, "static\n");
    // The failure is set on the name without its suffix and covers this one verb; the refused
    // start leaves the unit inactive.
    systemd::setVerbFails(board(), "teskhwioctrl", "start", true);
    EXPECT_EQ(ctl({"start", "teskhwioctrl"}).exitCode, 1);
    EXPECT_FALSE(systemd::isActive(board(), "teskhwioctrl.service"));
    systemd::setVerbFails(board(), "teskhwioctrl", "start", false);
    EXPECT_TRUE(ctl({"start", "teskhwioctrl"}).ok());
    auto q = ctl({"is-active", "--quiet", "teskhwioctrl"});
    EXPECT_TRUE(q.ok());
    EXPECT_EQ(q.output, "");
}

TEST_F(Systemctl, TheFirstUnitFolderWins) {
    systemd::installUnit(board(), "demo.timer", kTimer);
    // The same unit now sits in the default /lib folder and in /etc, and the /etc copy is the one
    // found.
    systemd::installUnit(board(), "demo.timer", kTimer, "/etc/systemd/system");
    EXPECT_EQ(systemd::unitPath(board(), "demo.timer"), "/etc/systemd/system/demo.timer");
}

using BoardClock = BoardTest;

TEST_F(BoardClock, AFixedClockStandsStillUntilAdvanced) {
    // Nanoseconds since the epoch: 1,700,000,000 whole seconds and 123,000,000 ns left over.
    board().setFixedClock(1'700'000'000'123'000'000LL);
    EXPECT_EQ(platform::host().now(CLOCK_REALTIME).tv_sec, 1'700'000'000);
    EXPECT_EQ(platform::host().now(CLOCK_REALTIME).tv_nsec, 123'000'000);
    // With virtual sleep the 90 seconds are added to the board's clock instead of being waited
    // for, so the time reads 1,700,000,090.
    board().setVirtualSleep(true);
    platform::host().sleepFor(std::chrono::seconds(90));
    EXPECT_EQ(platform::host().now(CLOCK_REALTIME).tv_sec, 1'700'000'090);
    // Setting an offset ends the fixed mode. With offset 0 the clock follows real time, which is
    // well past the fixed value.
    board().setClockOffsetNs(0);
    EXPECT_FALSE(board().fixedClock());
    EXPECT_GT(platform::host().now(CLOCK_REALTIME).tv_sec, 1'700'000'090);
}

TEST_F(BoardClock, TheTimeZoneFollowsTheBoard) {
    platform::host();
    // POSIX zone strings count westward, so XYZ-3 is three hours ahead of UTC and second 0 falls
    // at 03:00.
    board().setTimeZone("XYZ-3");
    time_t t = 0;
    tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_hour, 3);
    {
        // A board without a zone of its own brings back the process's zone.
        emu::testing::ScopedBoard other;
        platform::host();
        localtime_r(&t, &local);
        EXPECT_NE(std::string(local.tm_zone), "XYZ");
    }
}

}  // namespace
