/*
 * Follows log lines from the configuration to the bytes on disk: which ones pass the level, how
 * they are formatted, cut, held back and buffered. Level (0 debug, 1 info, 2 error) and console
 * switch sit in one configuration that tests change in place through logConfig(), whereas holding
 * lines back applies per thread. Most checks search the log through the fixture; LogBuffer reads
 * the raw file to see what has been written out so far. Behaviour at exit, in a crash or while the
 * shared library loads needs separate processes.
 */
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "boardio/log_hold.h"
#include "boardio_fixture.h"
#include "platform/process.h"

namespace {

using boardio::LogConfig;
using boardio::logConfig;
using boardio::testing::BoardioTest;

class Log : public BoardioTest {};

// Values are matched exactly, so lower case, a leading blank or "yes" leave the defaults: level 1
// and no console.
TEST_F(Log, LevelAndConsoleComeFromConfigXml) {
    struct Case {
        std::string content;  // children of <Config>
        int level;
        bool console;
    };
    const Case cases[] = {
        {"<MinLogLevel>DEBUG</MinLogLevel>", 0, false},
        {"<MinLogLevel>ERROR</MinLogLevel><ConsoleLog>Y</ConsoleLog>", 2, true},
        {"<MinLogLevel>INFO</MinLogLevel>", 1, false},
        {"<MinLogLevel>debug</MinLogLevel>", 1, false},
        {"<MinLogLevel> DEBUG</MinLogLevel>", 1, false},
        {"<ConsoleLog>y</ConsoleLog>", 1, false},
        {"<ConsoleLog>yes</ConsoleLog>", 1, false},
        {"<ConsoleLog> Y</ConsoleLog>", 1, false},
        {"", 1, false},
    };
    for (const auto& c : cases) {
        board().writeFile(boardio::testing::kConfigFile, "<?xml version=\"1.0\"?>\n<Config>" + c.content + "</Config>");
        LogConfig got = boardio::GetLogConfigFromConfigFile();
        EXPECT_EQ(got.level, c.level) << c.content;
        EXPECT_EQ(got.console, c.console) << c.content;
    }
    // The closing tag is missing. Had the level been picked out anyway, it would be 2 and not 1.
    board().writeFile(boardio::testing::kConfigFile, "<Config><MinLogLevel>ERROR</MinLogLevel>");
    LogConfig broken = boardio::GetLogConfigFromConfigFile();
    EXPECT_EQ(broken.level, 1) << "a file that does not parse gives the defaults";
}

// The path line is an info line and still appears with the level at ERROR, so it must be written
// before the new level takes effect. Lines after loading are filtered.
TEST_F(Log, LoadingWritesThePathLineWhateverTheLevelThenFilters) {
    board().writeFile(boardio::testing::kConfigFile,
                      "<?xml version=\"1.0\"?>\n<Config><MinLogLevel>ERROR</MinLogLevel></Config>");
    boardio::LoadLogSettings();
    EXPECT_EQ(logConfig().level, 2);
    EXPECT_TRUE(logHas("[info] [GenerateConfigFilePath] : GenerateConfigFilePath, config = config.xml"));
    boardio::Log_Info("T", "info line");
    boardio::Log_Debug("T", "debug line");
    boardio::Log_Error("T", "error line");
    EXPECT_FALSE(logHas("info line"));
    EXPECT_FALSE(logHas("debug line"));
    EXPECT_TRUE(logHas("[Brivanta] [error] [T] : error line"));
}

// Tesk_Log and PrintLog take finished text, so neither braces nor percent signs are interpreted.
// Log_Info and its siblings take printf formats, where braces in the format or in an argument mean
// nothing. PrintLog also adds no tag of its own.
TEST_F(Log, TextIsWrittenAsItStands) {
    Tesk_Log(1, "Mgr", "braces {} and {0} and percent %d %s %n");
    EXPECT_TRUE(logHas("[Brivanta] [info] [Mgr] : braces {} and {0} and percent %d %s %n"));
    boardio::PrintLog(2, "raw line {} %s");
    EXPECT_TRUE(logHas("[error] raw line {} %s"));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    boardio::Log_Info("T", "no directives here {}", 42);
#pragma GCC diagnostic pop
    EXPECT_TRUE(logHas("[T] : no directives here {}"));
    boardio::Log_Info("T", "value %d of %s", 7, "x{}");
    EXPECT_TRUE(logHas("[T] : value 7 of x{}"));
}

// Level 3 and level -1 are dropped even though the test starts with debug lines enabled, as the
// level zero line shows. A plain "at least the minimum" comparison would let 3 through.
TEST_F(Log, LevelsOutsideTheThreeWriteNothing) {
    Tesk_Log(3, "T", "level three");
    Tesk_Log(-1, "T", "level minus one");
    Tesk_Log(0, "T", "level zero");
    EXPECT_FALSE(logHas("level three"));
    EXPECT_FALSE(logHas("level minus one"));
    EXPECT_TRUE(logHas("[debug] [T] : level zero"));
    logConfig().level = 1;
    Tesk_Log(0, "T", "dropped debug");
    Tesk_Log(1, "T", "kept info");
    EXPECT_FALSE(logHas("dropped debug"));
    EXPECT_TRUE(logHas("kept info"));
}

// A thread that holds back its info lines has them counted, not written
// (through every way in: the library's own, Tesk_Log, a finished line);
// its errors, other threads' lines and lines while debugging still go out.
TEST_F(Log, HeldInfoLinesAreCountedNotWritten) {
    // Level 1 is needed, because at level 0 holding has no effect, as the end of the test shows.
    logConfig().level = 1;
    EXPECT_EQ(Tesk_LogHoldInfo(1), 0u);
    boardio::Log_Info("T", "held %d", 1);
    Tesk_Log(1, "T", "held 2");
    boardio::PrintLog(1, "[T] : held 3");
    boardio::Log_Error("T", "error while holding");
    std::thread([] { boardio::Log_Info("T", "another thread's line"); }).join();
    // Ending the hold returns the number of lines held and resets it: three here, one for each way
    // in, and 0 when asked again.
    EXPECT_EQ(Tesk_LogHoldInfo(0), 3u);
    boardio::Log_Info("T", "written again");
    EXPECT_EQ(Tesk_LogHoldInfo(0), 0u);
    logConfig().level = 0;
    Tesk_LogHoldInfo(1);
    boardio::Log_Info("T", "kept while debugging");
    EXPECT_EQ(Tesk_LogHoldInfo(0), 0u);
    boardio::FlushLog();
    // This searches for the bare word, so the texts expected in the file must not contain "held".
    EXPECT_FALSE(logHas("held"));
    for (const char* text : {"error while holding", "another thread's line", "written again", "kept while debugging"})
        EXPECT_TRUE(logHas(text)) << text;
}

// A thread that holds lines back writes the first error of each kind a
// second (a kind: the line's start, digits left out) and has the rest
// counted with its held lines; a thread that does not hold them writes
// every error, and so does one while debug lines are kept.
TEST_F(Log, HeldErrorLinesAreWrittenOnceAKindASecond) {
    logConfig().level = 1;
    clearLog();
    EXPECT_EQ(Tesk_LogHoldInfo(1), 0u);
    // Writes 200 errors of two kinds, since the port number is left out when kinds are compared.
    // Port 0 comes first, so its line is the one that must be in the file.
    for (int port = 0; port < 100; ++port) {
        Tesk_Log(2, "Adapter", "Fail to switch port.");
        boardio::Log_Error("Adapter", "Fail to open port %d.", port);
    }
    Tesk_Log(2, "Adapter", "Another failure.");
    // The same kind from a thread that does not hold its lines.
    std::thread([] { Tesk_Log(2, "Adapter", "Fail to switch port."); }).join();
    const unsigned held = Tesk_LogHoldInfo(0);
    Tesk_Log(2, "Adapter", "Fail to switch port.");  // written again
    boardio::FlushLog();
    // Each kind once, or twice when a second ended during the loop.
    EXPECT_GE(held, 2 * 98u);
    EXPECT_LE(held, 2 * 99u);
    // The loop wrote 200 - held lines. The 2 are the line from the other thread and the one after
    // the hold ended. With 198 held, that makes 4.
    EXPECT_EQ(logCount("Fail to switch port.") + logCount("Fail to open port"), 200 - held + 2);
    EXPECT_TRUE(logHas("[Adapter] : Fail to open port 0."));
    EXPECT_EQ(logCount("Another failure."), 1u);

    // A new second writes each kind once more.
    Tesk_LogHoldInfo(1);
    Tesk_Log(2, "Adapter", "Next second.");
    // Sleeps past the full second, so the next line of this kind is written again and the one
    // after it is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Tesk_Log(2, "Adapter", "Next second.");
    Tesk_Log(2, "Adapter", "Next second.");
    EXPECT_EQ(Tesk_LogHoldInfo(0), 1u);
    logConfig().level = 0;
    Tesk_LogHoldInfo(1);
    Tesk_Log(2, "Adapter", "Next second.");
    EXPECT_EQ(Tesk_LogHoldInfo(0), 0u);
    // Two were written while holding, on either side of the sleep, and one at level 0, where
    // errors are not held.
    EXPECT_EQ(logCount("Next second."), 3u);
}

// The limit covers the tag as well as the text. Finished text is cut at 8192 characters, formatted
// text at 8191: 6 for the tag, the "5", and 8184 letters.
TEST_F(Log, LongLinesAreCut) {
    std::string text(10000, 'a');
    Tesk_Log(2, "T", text.c_str());
    auto msgs = logMessages();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back().size(), 8192u);  // "[T] : " and 8186 letters
    EXPECT_EQ(msgs.back().substr(0, 7), "[T] : a");

    std::string format = "%d" + std::string(9998, 'b');
    boardio::Log_Error("T", format.c_str(), 5);
    msgs = logMessages();
    EXPECT_EQ(msgs.back().size(), 8191u);
    EXPECT_EQ(msgs.back().substr(0, 8), "[T] : 5b");
}

// When the log folder cannot be used, the logger falls back to logs/log.txt relative to the
// working directory, so the test moves into a folder of its own first. The failure is reported in
// the fallback file ahead of the line that caused the logger to be made.
TEST_F(Log, FallsBackToLogsBelowTheWorkingDirectory) {
    // The log folder is a file: the log cannot be made there.
    board().remove("/var/log/brivanta");
    board().writeFile("/var/log/brivanta", "not a folder");
    std::string work = board().root() + "/work";
    std::filesystem::create_directories(work);
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(work);
    Tesk_Log(1, "T", "after the fallback");
    // Drops the logger that writes to the fallback file, so the next line makes a new one for the
    // restored folder.
    boardio::ResetLoggerForTesting();
    // Outside the tree the fallback would be refused: the folder comes back
    // before the working directory leaves the tree.
    board().remove("/var/log/brivanta");
    board().mkdirs("/var/log/brivanta");
    std::filesystem::current_path(old);

    std::ifstream in(work + "/logs/log.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("[error] init file_logger error"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("[error] "), std::string::npos);
    EXPECT_NE(lines[2].find("[info] [T] : after the fallback"), std::string::npos);
}

TEST_F(Log, ConsoleCopyFollowsTheSwitch) {
    logConfig().console = true;
    ::testing::internal::CaptureStdout();
    Tesk_Log(1, "T", "to the console {}");
    // Pushes out what stdio still buffers, or the capture could miss it.
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[T] : to the console {}"), std::string::npos) << out;

    logConfig().console = false;
    ::testing::internal::CaptureStdout();
    Tesk_Log(1, "T", "file only");
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("file only"), std::string::npos);
}

}  // namespace

namespace {

// spdlog refuses to register a second logger under a name already taken. Staying out of its
// registry lets another copy of the library in the same process create a logger with the same
// name.
TEST_F(Log, LoggerIsNotRegisteredSoASecondCopyCanBuildItsOwn) {
    Tesk_Log(1, "T", "first logger");
    EXPECT_EQ(spdlog::get("Brivanta"), nullptr);
    boardio::ResetLoggerForTesting();
    Tesk_Log(1, "T", "second logger");
    EXPECT_TRUE(logHas("first logger"));
    EXPECT_TRUE(logHas("second logger"));
}

// The helper logs during its own exit, which needs a process of its own. This test must not log
// anything before the check, as that would create the file.
TEST_F(Log, ALineDuringExitDoesNotCreateTheLogAgain) {
    auto r = platform::spawnAndCapture({BOARDIO_TEST_HELPER, "log-at-exit"}, {});
    ASSERT_TRUE(r.ok()) << r.output << r.errorOutput;
    EXPECT_FALSE(board().exists(boardio::testing::kLogFile));
}

}  // namespace

namespace {

// The configuration must be in place before the client starts, because the level is read during
// loading. The path line shows despite the ERROR level, while the client's info and debug lines
// are filtered out.
TEST_F(Log, TheSharedLibraryReadsItsLevelWhileLoading) {
    board().writeFile(boardio::testing::kConfigFile,
                      "<?xml version=\"1.0\"?>\n<Config>\n<MinLogLevel>ERROR</MinLogLevel>\n</Config>");
    auto r = platform::spawnAndCapture({BOARDIO_SO_CLIENT}, {});
    ASSERT_TRUE(r.ok()) << r.output << r.errorOutput;
    EXPECT_TRUE(logHas("[info] [GenerateConfigFilePath] : GenerateConfigFilePath, config = config.xml"));
    EXPECT_TRUE(logHas("[error] [Client] : error line %d {}"));
    EXPECT_TRUE(logHas("[error] [TeskIoLib] : No avaiable gPtrIoControl"));
    EXPECT_FALSE(logHas("info line"));
    EXPECT_FALSE(logHas("debug {} line"));
    EXPECT_FALSE(logHas("IO/CMutex"));
}

}  // namespace

namespace {

// The file as it is on disk: nothing flushed on the way.
class LogBuffer : public BoardioTest {
protected:
    // Counts occurrences in the file as it stands, without causing a flush; a missing file counts
    // as 0. Exact counts are what reveal a line written twice.
    size_t onDisk(const std::string& text) const {
        const std::string file = board().readFile(boardio::testing::kLogFile).value_or("");
        size_t n = 0;
        for (size_t p = file.find(text); p != std::string::npos; p = file.find(text, p + 1)) ++n;
        return n;
    }
};

TEST_F(LogBuffer, AtTheDefaultLevelInfoLinesWaitBrieflyAndAnErrorTakesThemAlong) {
    // At level 0 each line goes out at once, so buffering can be seen only from level 1 up.
    logConfig().level = 1;
    boardio::Log_Info("T", "a waiting info line");
    EXPECT_EQ(onDisk("a waiting info line"), 0u) << "an info line cost a write of its own";
    int turns = 0;
    // Gives the periodic flush up to 200 turns of 50 ms, about 10 seconds, and stops as soon as
    // the line is there.
    while (onDisk("a waiting info line") == 0 && turns < 200) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++turns;
    }
    EXPECT_EQ(onDisk("a waiting info line"), 1u) << "not written out after " << turns << " turns of 50 ms";

    boardio::Log_Info("T", "info before the error");
    boardio::Log_Error("T", "the error");
    const std::string file = board().readFile(boardio::testing::kLogFile).value_or("");
    ASSERT_NE(file.find("[T] : the error"), std::string::npos) << "an error waited";
    // The error forces the buffer out, and the info line logged before it keeps its place in
    // front.
    EXPECT_LT(file.find("info before the error"), file.find("[T] : the error"));

    logConfig().level = 0;
    boardio::Log_Info("T", "kept while debugging");
    EXPECT_EQ(onDisk("kept while debugging"), 1u) << "with debug lines on, every line goes out at once";
}

TEST_F(LogBuffer, NothingIsLostAtExitNorWrittenTwiceByAChildNorAnErrorLostInACrash) {
    auto exited = platform::spawnAndCapture({BOARDIO_TEST_HELPER, "log-then-exit"}, {});
    ASSERT_TRUE(exited.ok()) << exited.output << exited.errorOutput;
    EXPECT_EQ(onDisk("[Ending] : an info line before the exit"), 1u);

    auto crashed = platform::spawnAndCapture({BOARDIO_TEST_HELPER, "log-then-crash"}, {});
    EXPECT_FALSE(crashed.ok());
    EXPECT_EQ(onDisk("[Ending] : an error line before the crash"), 1u);
    EXPECT_EQ(onDisk("[Ending] : an info line before the crash"), 1u) << "the error takes the lines before it";

    logConfig().level = 1;
    // This line is still in the buffer at the fork, so both processes hold a copy. The child's
    // error flushes the child's buffer, and the copy must not go out with it, or the parent's own
    // flush would make it two.
    boardio::Log_Info("T", "waiting when the process forks");
    pid_t child = ::fork();
    if (child == 0) {
        // The child's error writes out the child's buffer.
        boardio::Log_Error("T", "the child's error");
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The parent writes its own copy here, after the child has ended, so the counts below are
    // final.
    boardio::FlushLog();
    EXPECT_EQ(onDisk("[T] : the child's error"), 1u);
    EXPECT_EQ(onDisk("waiting when the process forks"), 1u);
}

}  // namespace
