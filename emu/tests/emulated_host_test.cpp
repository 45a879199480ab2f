/*
 * Checks the emulated host, through which board code reaches files, ports, registers, the clock
 * and tools. The BoardTest cases set something up on one side, board() or platform, and look at it
 * from the other, so both have to meet in the same tree. StrictMode is the same fixture under a
 * second name, for the cases about leaving the tree. There the host ends the process instead of
 * returning an error, so they run as death tests, whose child process takes the abort.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "board_fixture.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, HostPathsLandInTheTree) {
    ASSERT_TRUE(platform::emulated());
    EXPECT_STREQ(platform::host().name(), "emulated");
    board().writeFile("/sys/class/demo/value", "42\n");
    EXPECT_EQ(platform::readFile("/sys/class/demo/value"), "42\n");
    // The shorter value replaces all of the old text; nothing of "42\n" is left behind it.
    EXPECT_EQ(platform::writeFile("/sys/class/demo/value", "7"), 0);
    EXPECT_EQ(board().readFile("/sys/class/demo/value"), "7");
    // Writing without O_CREAT to a missing attribute fails as on sysfs.
    EXPECT_EQ(platform::writeFile("/sys/class/demo/missing", "1"), ENOENT);
}

TEST_F(BoardTest, ListingsAreSortedWithDotsFirst) {
    for (const char* n : {"hwmon3", "hwmon1", "hwmon10", "hwmon2"})
        board().mkdirs(std::string("/sys/class/hwmon/") + n);
    auto names = platform::host().listDir("/sys/class/hwmon");
    ASSERT_TRUE(names);
    // Names are ordered character by character and not by number, so hwmon10 comes before hwmon2.
    EXPECT_EQ(*names, (std::vector<std::string>{".", "..", "hwmon1", "hwmon10", "hwmon2", "hwmon3"}));
    EXPECT_FALSE(platform::host().listDir("/sys/class/none"));
}

TEST_F(BoardTest, ClassLinksResolveInsideTheTree) {
    board().writeFile("/sys/devices/platform/x/hwmon/hwmon0/name", "x\n");
    board().symlink("/sys/devices/platform/x/hwmon/hwmon0", "/sys/class/hwmon/hwmon0");
    EXPECT_EQ(platform::readFile("/sys/class/hwmon/hwmon0/name"), "x\n");
    auto link = platform::host().readlink("/sys/class/hwmon/hwmon0");
    ASSERT_TRUE(link);
    // The absolute target was stored as a relative one: two levels up from /sys/class/hwmon is
    // /sys. An absolute link would lead to the machine's own /sys when the system follows it.
    EXPECT_EQ(*link, "../../devices/platform/x/hwmon/hwmon0");
}

TEST_F(BoardTest, IpcNamesAreTiedToTheBoard) {
    std::string a = platform::ipcName("/boardctld");
    EXPECT_EQ(a.rfind("/boardctld.emu", 0), 0u);
    EXPECT_EQ(a, platform::ipcName("/boardctld"));
    // The newer board is the current one while it lives, so the same name now has to come out
    // differently.
    emu::testing::ScopedBoard other;
    EXPECT_NE(platform::ipcName("/boardctld"), a);
}

TEST_F(BoardTest, ToolStandInsRecordEveryCall) {
    board().writeFile("/sys/class/dmi/id/board_name", "demo\n");
    auto r = platform::run({"cat", "/sys/class/dmi/id/board_name"});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.output, "demo\n");
    auto missing = platform::run({"cat", "/sys/class/dmi/id/none"});
    EXPECT_EQ(missing.exitCode, 1);
    // The failed call is recorded like the successful one, in the order of the calls.
    EXPECT_EQ(board().toolCalls(), (std::vector<std::vector<std::string>>{{"cat", "/sys/class/dmi/id/board_name"},
                                                                          {"cat", "/sys/class/dmi/id/none"}}));
}

TEST_F(BoardTest, ProgramsPlacedInTheTreeRunForReal) {
    std::string script = board().stateDir() + "/bin/fake-tool";
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before it is run.
    std::ofstream(script) << "#!/bin/sh\necho \"ran with $# args: $1\"\nexit 4\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The program was placed in the state folder's bin but is run by its board path. Its argument
    // has a space, a semicolon and a $(x), and arrives as one unchanged word because no shell
    // takes it apart.
    auto r = platform::run({"/usr/lib/Brivanta/fake-tool", "one word; $(x)"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.output, "ran with 1 args: one word; $(x)\n");
    ASSERT_EQ(board().toolCalls().size(), 1u);
}

TEST_F(BoardTest, VirtualSleepAdvancesTheBoardClock) {
    board().setVirtualSleep(true);
    timespec before = platform::host().now(CLOCK_MONOTONIC);
    // Takes no real half minute: the 30 s are added to the board's clock, which now() reads.
    platform::host().sleepFor(std::chrono::seconds(30));
    timespec after = platform::host().now(CLOCK_MONOTONIC);
    // Whole seconds are enough: dropping the fractions of two times at least 30 s apart still
    // leaves 30 or more.
    EXPECT_GE(after.tv_sec - before.tv_sec, 30);
}

TEST_F(BoardTest, DescriptorCallsActOnTheTreeFile) {
    board().writeFile("/etc/demo.conf", "0123456789", 0600);
    platform::UniqueFd a(platform::host().open("/etc/demo.conf", O_RDWR | O_CLOEXEC));
    platform::UniqueFd b(platform::host().open("/etc/demo.conf", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(a.valid() && b.valid());
    // An flock lock belongs to one opening of the file, so a and b conflict although both are in
    // this process. LOCK_NB turns the conflict into EWOULDBLOCK; without it the test would wait
    // for itself.
    ASSERT_EQ(platform::host().flock(a.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(platform::host().flock(b.get(), LOCK_SH | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ASSERT_EQ(platform::host().flock(a.get(), LOCK_UN), 0);
    EXPECT_EQ(platform::host().flock(b.get(), LOCK_SH | LOCK_NB), 0);
    EXPECT_EQ(platform::host().ftruncate(a.get(), 4), 0);
    EXPECT_EQ(platform::host().fchmod(a.get(), 0666), 0);
    struct stat st {};
    // Asks the system about the file in the tree and not the host, so the fchmod has to have
    // reached that file.
    ASSERT_EQ(::stat((board().root() + "/etc/demo.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(board().readFile("/etc/demo.conf"), "0123");
}

TEST_F(BoardTest, FixedModeReplacementIgnoresTheOldMode) {
    board().writeFile("/etc/demo.conf", "old", 0666);
    // With this umask a file created as 0644 would end up as 0600, and the old file has 0666.
    // Finding 0644 therefore shows that the mode comes neither from the umask nor from the file
    // replaced.
    const mode_t umask = ::umask(077);
    ASSERT_EQ(platform::replaceFileAtomically("/etc/demo.conf", "new", 0644, platform::ReplaceMode::Fixed), 0);
    ::umask(umask);
    struct stat st {};
    ASSERT_EQ(::stat((board().root() + "/etc/demo.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(board().readFile("/etc/demo.conf"), "new");
}

TEST_F(BoardTest, PortsAndRegistersAreRecorded) {
    auto& h = platform::host();
    EXPECT_EQ(h.ioperm(0x61, 1, 1), 0);
    h.outb(0xb6, 0x43);
    // v starts as 1, so the 0 below has to come from the read.
    uint32_t v = 1;
    EXPECT_EQ(h.physRead32(0xfe000000, &v), 0);
    EXPECT_EQ(v, 0u);
    // The log puts the port before the value, the reverse of the call: outb(0xb6, 0x43) becomes
    // "outb 0x43 0xb6".
    EXPECT_EQ(board().events(),
              (std::vector<std::string>{"ioperm 0x61 1 1", "outb 0x43 0xb6", "phys-read 0xfe000000 0x0"}));
}

using StrictMode = BoardTest;

TEST_F(StrictMode, PathsOutsideTheBoardAbort) {
    EXPECT_DEATH(platform::host().open("/home/user/secret", O_RDONLY), "outside the board tree: /home/user/secret");
    // The null buffer does no harm because the path is refused before anything is stored.
    EXPECT_DEATH(platform::host().stat("/root", nullptr), "outside the board tree");
}

TEST_F(StrictMode, TheRealMachineIsNeverReached) {
    // Asks for the real host directly, past host(): the tests must be kept off the machine on this
    // way too.
    EXPECT_DEATH(platform::realHost().open("/sys/class/hwmon/hwmon0/temp1_input", O_RDONLY),
                 "access to the real machine: open /sys/class/hwmon/hwmon0/temp1_input");
    EXPECT_DEATH(platform::realHost().outb(0, 0x80), "access to the real machine: outb");
}

TEST_F(StrictMode, ToolsWithoutAStandInAbort) {
    EXPECT_DEATH(platform::run({"halt"}), "no stand-in for the tool: halt");
}

// A relative path starts at the working directory, as on the board, and
// is checked like an absolute one.
TEST_F(StrictMode, RelativePathsAreTakenFromTheWorkingDirectory) {
    const auto old = std::filesystem::current_path();
    // Climbs more levels than the working directory is deep and so ends at /, where further ".."
    // change nothing.
    const std::string up = "../../../../../../../../../../../../..";
    board().writeFile("/etc/hostname", "emulated-board\n");
    EXPECT_EQ(platform::readFile(up + "/etc/hostname"), "emulated-board\n") << "the board's file, not this machine's";
    // The message gives the path as the caller wrote it and, in brackets, the absolute path it
    // came to.
    EXPECT_DEATH(platform::host().open(up + "/root/.profile", O_RDONLY),
                 "open outside the board tree: \\.\\./.*\\(/root/.profile\\)");
    // The log's fallback below the working directory: refused out here...
    EXPECT_DEATH(platform::host().resolvePath("logs/log.txt"), "resolvePath outside the board tree: logs/log.txt");

    // ...and in the tree when the working directory is.
    board().writeFile("/sys/class/demo/value", "42\n");
    // From here a relative path starts at the board's /sys/class, so demo/value is the file
    // written above.
    std::filesystem::current_path(board().map("/sys/class").value());
    auto text = platform::readFile("demo/value");
    const std::string inTree = platform::host().resolvePath("logs/log.txt");
    EXPECT_DEATH(platform::host().open(up + "/root/.profile", O_RDONLY), "outside the board tree");
    // The working directory belongs to the whole process; left as it is, later tests would start
    // inside this board's tree.
    std::filesystem::current_path(old);
    EXPECT_EQ(text, "42\n");
    EXPECT_EQ(inTree, board().root() + "/sys/class/logs/log.txt");
}

// A symbolic link in the tree that leads out of it is not followed; the
// link itself may still be looked at.
TEST_F(StrictMode, LinksLeadingOutOfTheTreeAreRefused) {
    const std::string up = "../../../../../../../../../../../../..";
    board().mkdirs("/sys/class/demo");
    // create_symlink stores the target as given, while board().symlink makes it lead to a place in
    // the tree, so only this way gives links that point outside.
    std::filesystem::create_symlink(up + "/etc", board().map("/sys/class/demo/etc").value());
    std::filesystem::create_symlink(up + "/etc/hostname", board().map("/sys/class/demo/name").value());
    std::filesystem::create_symlink(up + "/tmp/boardemu-nowhere", board().map("/sys/class/demo/new").value());
    std::filesystem::create_symlink("/etc/hostname", board().map("/sys/class/demo/absolute").value());
    // Here the link is a folder in the middle of the path, so checking only the last component
    // would miss it.
    EXPECT_DEATH(platform::readFile("/sys/class/demo/etc/hostname"), "open through a link out of the board tree");
    EXPECT_DEATH(platform::readFile("/sys/class/demo/name"), "open through a link out of the board tree");
    EXPECT_DEATH(platform::readFile("/sys/class/demo/absolute"), "open through a link out of the board tree");
    // Opening with O_CREAT through a link creates the link's target, which would leave a file in
    // the machine's /tmp.
    EXPECT_DEATH(platform::host().open("/sys/class/demo/new", O_WRONLY | O_CREAT, 0644),
                 "open through a link out of the board tree");
    EXPECT_DEATH(platform::host().listDir("/sys/class/demo/etc"), "listDir through a link out of the board tree");
    struct stat st {};
    EXPECT_EQ(platform::host().lstat("/sys/class/demo/name", &st), 0);
    EXPECT_EQ(platform::host().readlink("/sys/class/demo/name"), up + "/etc/hostname");
    // unlink acts on the link and not on its target, so it is allowed as well.
    EXPECT_EQ(platform::host().unlink("/sys/class/demo/name"), 0);
}

// Emulated or real is one choice for the whole process: once on the real
// machine, a board cannot be taken up later.
TEST(HostChoice, AProcessThatRanOnTheRealMachineIsNeverPutOnABoard) {
    // There is no fixture here, so this relies on the variable being set for the whole test
    // binary; a std::string cannot be made from a null getenv result.
    const std::string tree = std::getenv(emu::kTreeEnv);
    // The first host() call finds no variable and settles on the real machine; the second finds it
    // set again and has to abort. All of this happens in the death test's child, so later tests
    // keep their variable and host.
    EXPECT_DEATH(
        {
            unsetenv(emu::kTreeEnv);
            platform::host();
            setenv(emu::kTreeEnv, tree.c_str(), 1);
            platform::host();
        },
        "was set in a process that has run on the real machine");
}

// The folder /tmp exists but is no board tree. Treating that like an unset variable would put a
// program meant for a board on the real machine.
TEST_F(StrictMode, ABoardVariableNamingNoTreeAborts) {
    EXPECT_DEATH(
        {
            setenv(emu::kTreeEnv, "/tmp", 1);
            platform::host();
        },
        "is not a board tree made by the emulator");
}

}  // namespace
