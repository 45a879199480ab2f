/*
 * Runs the shutdown command through platform::run and checks that the board just notes the
 * requested reboot, drops it on -c, and keeps nothing after a bad time or a forced failure.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "emu/shutdown.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, ShutdownKeepsTheScheduleAndCancels) {
    auto r = platform::run({"shutdown", "-r", "+1"});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(emu::shutdown::scheduled(board()), "reboot +1");
    EXPECT_EQ(board().toolCalls().back(), (std::vector<std::string>{"shutdown", "-r", "+1"}));
    EXPECT_TRUE(platform::run({"shutdown", "-c"}).ok());
    EXPECT_FALSE(emu::shutdown::scheduled(board()));
}

TEST_F(BoardTest, ShutdownRefusesABadTimeAndCanBeMadeToFail) {
    auto bad = platform::run({"shutdown", "-r", "soon"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(emu::shutdown::scheduled(board()));
    emu::shutdown::setFails(board(), true);
    auto r = platform::run({"shutdown", "-r", "+1"});
    // The command did start and then reported failure itself, which is a different result from one
    // that could not be launched.
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errorOutput, "");
    EXPECT_FALSE(emu::shutdown::scheduled(board()));
    emu::shutdown::setFails(board(), false);
    EXPECT_TRUE(platform::run({"shutdown", "-r", "+1"}).ok());
}

}  // namespace
