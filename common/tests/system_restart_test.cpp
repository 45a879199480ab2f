/*
 * Runs the reboot request against an emulated board and checks the one command it issues and the
 * result it reports.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "common/system_restart.h"
#include "emu/shutdown.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, TheRebootIsAskedForAMinuteAheadAndItsFailureSeen) {
    EXPECT_TRUE(common::scheduleReboot());
    ASSERT_EQ(board().toolCalls().size(), 1u);
    EXPECT_EQ(board().toolCalls()[0], (std::vector<std::string>{"shutdown", "-r", "+1"}));
    EXPECT_EQ(emu::shutdown::scheduled(board()), "reboot +1");

    // From here the emulated shutdown fails, and the call must pass that on as false.
    emu::shutdown::setFails(board(), true);
    EXPECT_FALSE(common::scheduleReboot());
}

}  // namespace
