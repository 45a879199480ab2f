/*
 * Checks that running modprobe on the emulated board only records the call and leaves a module
 * folder in the board's sysfs, or fails for a module listed as missing.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, ModprobeRecordsAndShowsTheModuleLoaded) {
    auto r = platform::run({"modprobe", "hwmon-nct6116d"});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.output, "");
    // The hyphen in the requested name becomes an underscore in the folder name, while the
    // recorded call keeps the hyphen.
    EXPECT_TRUE(board().exists("/sys/module/hwmon_nct6116d/initstate"));
    ASSERT_EQ(board().toolCalls().size(), 1u);
    EXPECT_EQ(board().toolCalls()[0], (std::vector<std::string>{"modprobe", "hwmon-nct6116d"}));
}

TEST_F(BoardTest, ModprobeFailsOnAMissingModuleOnStderrOnly) {
    board().writeFile(board().stateDir() + "/state/modprobe-missing", "it5125\n");
    auto r = platform::run({"modprobe", "it5125"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "");
    EXPECT_NE(r.errorOutput.find("it5125 not found"), std::string::npos);
    EXPECT_FALSE(board().exists("/sys/module/it5125"));
}

}  // namespace
