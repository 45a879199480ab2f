// The boardemu tool as a person runs it: a board tree never lands on top of
// another one or of other files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "emu/board.h"
#include "emu/wdt_device.h"
#include "platform/process.h"

namespace {

using emu::testing::BoardTest;
namespace fs = std::filesystem;

// Uses the test's own board only as a place for scratch folders. The trees under test are made
// below it by the boardemu binary, run as a child process, and are then inspected from this
// process.
class BoardemuCreate : public BoardTest {
protected:
    // Scratch folders inside this test's own board tree.
    std::string scratch(const std::string& name) const { return board().root() + "/scratch/" + name; }
    // Takes args by value so that the binary and the subcommand can go in front: {dir, "hwmon"}
    // runs as boardemu create dir hwmon.
    platform::RunResult create(std::vector<std::string> args) const {
        args.insert(args.begin(), {emu::testing::boardemuPath(), "create"});
        return platform::spawnAndCapture(args, {});
    }
    // A folder that does not open as a board yields no profile name, so a match with a name also
    // proves that the tree opens.
    static std::string profileOf(const std::string& dir) {
        auto b = emu::Board::open(dir);
        return b ? b->profile() : "";
    }
    static void put(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x\n";
    }
};

TEST_F(BoardemuCreate, MakesATreeInANewOrEmptyFolder) {
    EXPECT_EQ(create({scratch("new"), "hwmon"}).exitCode, 0);
    EXPECT_EQ(profileOf(scratch("new")), "hwmon");
    fs::create_directories(scratch("empty"));
    EXPECT_EQ(create({scratch("empty")}).exitCode, 0);
    // With no profile word on the command line the tree gets the profile that is named empty.
    EXPECT_EQ(profileOf(scratch("empty")), "empty");
}

TEST_F(BoardemuCreate, RefusesABoardTreeInTheWayUnlessToldToReplaceIt) {
    ASSERT_EQ(create({scratch("b"), "hwmon"}).exitCode, 0);
    // A marker that create does not make itself: it has to survive the refusal and be gone after
    // --replace, which shows that the old tree is removed and not written over.
    put(scratch("b") + "/mine");

    auto refused = create({scratch("b"), "drivers"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errorOutput.find("--replace"), std::string::npos) << refused.errorOutput;
    // The exit code alone would not reveal a create that stopped halfway. The old profile, the
    // marker and the absent driver node together show that nothing was touched before the refusal.
    EXPECT_EQ(profileOf(scratch("b")), "hwmon");
    EXPECT_TRUE(fs::exists(scratch("b") + "/mine"));
    EXPECT_FALSE(fs::exists(scratch("b") + "/dev/tavriwdt")) << "the two boards were merged";

    EXPECT_EQ(create({"--replace", scratch("b"), "drivers"}).exitCode, 0);
    EXPECT_EQ(profileOf(scratch("b")), "drivers");
    EXPECT_FALSE(fs::exists(scratch("b") + "/mine"));
    EXPECT_FALSE(fs::exists(scratch("b") + "/sys/class/hwmon/hwmon0"));
}

TEST_F(BoardemuCreate, NeverRemovesAFolderThatIsNotABoardTree) {
    // Three ways to hit foreign files: a folder that holds one, the same folder with --replace,
    // and a target that is itself a plain file.
    for (const auto& args : std::vector<std::vector<std::string>>{{scratch("files")},
                                                                  {"--replace", scratch("files")},
                                                                  {scratch("files/note")}}) {
        // Written anew in each round, so that a round which wrongly removed the file does not
        // spoil the next.
        put(scratch("files/note"));
        EXPECT_EQ(create(args).exitCode, 1) << args.back();
        EXPECT_TRUE(fs::exists(scratch("files/note")));
        EXPECT_FALSE(emu::Board::open(scratch("files")));
    }
}

TEST_F(BoardemuCreate, WatchdogShowsEachDeviceUnderItsLock) {
    ASSERT_EQ(create({scratch("w"), "ec-usb-watchdog"}).exitCode, 0);
    auto shown = platform::spawnAndCapture({emu::testing::boardemuPath(), "watchdog", scratch("w")}, {});
    EXPECT_EQ(shown.exitCode, 0);
    // rfind from position 0 can match only at the start, so this is a prefix test; the timeout
    // value itself is left open.
    EXPECT_EQ(shown.output.rfind("watchdog0 stopped, timeout ", 0), 0u) << shown.output;
    // A board without one says so.
    ASSERT_EQ(create({scratch("none")}).exitCode, 0);
    shown = platform::spawnAndCapture({emu::testing::boardemuPath(), "watchdog", scratch("none")}, {});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.output, "no watchdog on this board (profile empty)\n");
}

// A word a command does not take is refused with the usage, not passed over.
TEST_F(BoardemuCreate, RefusesWordsACommandDoesNotTake) {
    ASSERT_EQ(create({scratch("t"), "hwmon"}).exitCode, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"profiles", "extra"}, {"watchdog", scratch("t"), "extra"}, {"tools"}, {"events", scratch("t"), "x"}}) {
        std::vector<std::string> argv{emu::testing::boardemuPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        auto refused = platform::spawnAndCapture(argv, {});
        // A usage error exits with 2, which keeps it apart from the 1 of a create that found
        // something in its way.
        EXPECT_EQ(refused.exitCode, 2) << args.front() << " " << args.back();
        EXPECT_EQ(refused.output, "") << args.front();
        EXPECT_NE(refused.errorOutput.find("usage:"), std::string::npos) << refused.errorOutput;
    }
}

// Boards whose watchdog is the driver's own device show it too.
TEST_F(BoardemuCreate, WatchdogShowsTheDriverDeviceOfTheBoardsThatHaveOne) {
    for (const std::string profile : {"failover", "drivers"}) {
        SCOPED_TRACE(profile);
        // The folder does not exist yet at this point: --replace is accepted when there is nothing
        // to replace.
        ASSERT_EQ(create({"--replace", scratch(profile), profile}).exitCode, 0);
        auto shown = platform::spawnAndCapture({emu::testing::boardemuPath(), "watchdog", scratch(profile)}, {});
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_EQ(shown.output, "tavriwdt stopped, timeout 0 s, ran out 0 time(s)\n");
        // The tool is a separate process that is told only the folder, so it has to pick this
        // change up from the tree.
        emu::wdt::update(*emu::Board::open(scratch(profile)), [](emu::wdt::State& s) {
            s.running = true;
            s.timeout = 30;
            // The largest deadline cannot pass before the tool looks, so the watchdog is still
            // shown as running.
            s.deadlineNs = std::numeric_limits<long long>::max();
        });
        shown = platform::spawnAndCapture({emu::testing::boardemuPath(), "watchdog", scratch(profile)}, {});
        EXPECT_EQ(shown.output.rfind("tavriwdt running, timeout 30 s, ", 0), 0u) << shown.output;
    }
}

}  // namespace
