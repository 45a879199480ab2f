/*
 * Checks how a Board turns board paths into paths below its root, which folders open as a board,
 * that an encoded argv decodes to the same words, and that the clock offset adds up beside the
 * virtual sleep flag.
 */
#include "emu/board.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, MapsOnlyTheBoardsFolders) {
    const auto& b = board();
    EXPECT_EQ(b.map("/sys/class/hwmon"), b.root() + "/sys/class/hwmon");
    EXPECT_EQ(b.map("/usr/lib/Brivanta/config.xml"), b.root() + "/usr/lib/Brivanta/config.xml");
    EXPECT_EQ(b.map("/sys/../sys/./class//gpio/"), b.root() + "/sys/class/gpio");
    // Paths already inside the tree stay as they are.
    EXPECT_EQ(b.map(b.root() + "/dev/watchdog0"), b.root() + "/dev/watchdog0");
    EXPECT_FALSE(b.map("/home/user/.bashrc"));
    // The folder name has to match as a whole component: a sibling that merely starts with
    // Brivanta is outside.
    EXPECT_FALSE(b.map("/usr/lib/Brivantax"));
    // ".." can never climb out of the tree.
    EXPECT_FALSE(b.map("/sys/../../home"));
    // A ".." at the root stays there, so this is /sys/x; the path above is refused because it
    // comes to /home.
    EXPECT_EQ(b.map("/../../sys/x"), b.root() + "/sys/x");
}

TEST_F(BoardTest, OnlyTreesMadeByTheEmulatorOpen) {
    EXPECT_TRUE(emu::Board::open(board().root()));
    EXPECT_FALSE(emu::Board::open(board().root() + "/sys"));
    EXPECT_FALSE(emu::Board::open("/nonexistent/tree"));
}

TEST(ArgvEncoding, RoundTripsAwkwardWords) {
    std::vector<std::string> argv = {"tool", "a b", "\"quoted\"", "$(rm -rf /)", "x;y", "back\\slash", "nl\nx", ""};
    EXPECT_EQ(emu::decodeArgv(emu::encodeArgv(argv)), argv);
}

TEST_F(BoardTest, ClockOffsetAndVirtualSleep) {
    const auto& b = board();
    EXPECT_EQ(b.clockOffsetNs(), 0);
    EXPECT_FALSE(b.virtualSleep());
    b.setVirtualSleep(true);
    b.advanceClock(5'000'000'000LL);
    b.advanceClock(1);
    EXPECT_EQ(b.clockOffsetNs(), 5'000'000'001LL);
    EXPECT_TRUE(b.virtualSleep());
}

}  // namespace
