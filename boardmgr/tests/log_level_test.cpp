// libboardmgr's debug lines: whether libboardio keeps them is read once from
// libboardio's config.xml, by its rule, and a dropped line is never even
// formatted. libboardio itself keeps every line in these tests, so what is
// missing from the log was left out by libboardmgr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "config/config_store.h"
#include "config/log.h"
#include "manager_test_support.h"
#include "util/board_log_level.h"
#include "util/util.h"

namespace {

constexpr const char* kConfigFile = "/usr/lib/Brivanta/config.xml";

std::string configWith(const std::string& children) {
    return "<?xml version=\"1.0\"?>\n<Config>\n" + children + "\n</Config>\n";
}

class BoardLogLevel : public ::testing::Test {
protected:
    ~BoardLogLevel() override { UTIL::SetDebugLinesKeptForTesting(1); }
    // The file as it is now is read at the next debug line.
    void readAgain() const { UTIL::SetDebugLinesKeptForTesting(-1); }
    boardmgr_test::ManagerBoard board_{3};
};

TEST_F(BoardLogLevel, IsReadFromLibboardiosFileByItsRule) {
    ASSERT_EQ(UTIL::BoardConfigFile(), kConfigFile);
    struct Case {
        const char* children;
        bool kept;
    };
    const Case cases[] = {
        {"<MinLogLevel>DEBUG</MinLogLevel>", true},
        {"<MinLogLevel>ERROR</MinLogLevel>", false},
        {"<MinLogLevel>INFO</MinLogLevel>", false},
        {"<MinLogLevel>debug</MinLogLevel>", false},
        {"<MinLogLevel> DEBUG</MinLogLevel>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        board_.board().writeFile(kConfigFile, configWith(c.children));
        boardio::ResetConfigPathsForTesting();
        EXPECT_EQ(UTIL::BoardLogKeepsDebug(), c.kept);
        EXPECT_EQ(boardio::GetLogConfigFromConfigFile().level == 0, c.kept);
        readAgain();
        EXPECT_EQ(UTIL::DebugLinesKept(), c.kept);
    }
    board_.board().writeFile(kConfigFile, "<Config><MinLogLevel>DEBUG</MinLogLevel>");  // does not parse
    EXPECT_FALSE(UTIL::BoardLogKeepsDebug());
    board_.board().remove(kConfigFile);
    EXPECT_FALSE(UTIL::BoardLogKeepsDebug());
}

// Both ways into the log: the library's own lines and the manager's logger.
// "%n" stores how much was formatted, so a formatted line shows even when
// nothing is written.
TEST_F(BoardLogLevel, DebugLinesAreFormattedOnlyWhenKeptAndWrittenAsBefore) {
    struct Case {
        const char* children;
        bool kept;
    };
    const Case cases[] = {
        {"<MinLogLevel>DEBUG</MinLogLevel>", true},
        {"<MinLogLevel>INFO</MinLogLevel>", false},
        {"<MinLogLevel>ERROR</MinLogLevel>", false},
        {"", false},
    };
    TeskCHwIoManager::Logger logger("mgr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        board_.board().writeFile(kConfigFile, configWith(c.children));
        readAgain();
        board_.clearLog();
        int utilFormatted = -1;
        int loggerFormatted = -1;
        UTIL::Log_Debug("LogTest", "util debug %s%n", "x", &utilFormatted);
        UTIL::Log_Debug("LogTest", "plain 100%% text");
        logger.Debug("manager debug %d%n", 7, &loggerFormatted);
        logger.Debug("%s", "50% done, 5%d left");
        logger.Debug("as it stands");
        UTIL::Log_Info("LogTest", "info %d", 1);
        logger.Info("info %d", 2);

        std::vector<std::string> expected;
        if (c.kept) {
            EXPECT_EQ(utilFormatted, 12);
            EXPECT_EQ(loggerFormatted, 15);
            expected = {"[debug] [LogTest] : util debug x",
                        "[debug] [LogTest] : plain 100% text",
                        "[debug] [mgr] : manager debug 7",
                        "[debug] [mgr] : 50% done, 5%d left",
                        "[debug] [mgr] : as it stands",
                        "[info] [LogTest] : info 1",
                        "[info] [mgr] : info 2"};
        } else {
            EXPECT_EQ(utilFormatted, -1);
            EXPECT_EQ(loggerFormatted, -1);
            expected = {"[info] [LogTest] : info 1", "[info] [mgr] : info 2"};
        }
        std::vector<std::string> written;
        for (const std::string& line : board_.logLines()) {
            // "[time] [Brivanta] [level] [tag] : text" without the time and logger name.
            const size_t level = line.find("] [Brivanta] ");
            if (level != std::string::npos) written.push_back(line.substr(level + 13));
        }
        EXPECT_EQ(written, expected);
    }
}

// Like libboardio, which reads its level while it loads: an edit later in
// the process's life changes nothing.
TEST_F(BoardLogLevel, IsReadOncePerProcess) {
    for (const bool keptFirst : {true, false}) {
        SCOPED_TRACE(keptFirst);
        board_.board().writeFile(kConfigFile, configWith(keptFirst ? "<MinLogLevel>DEBUG</MinLogLevel>" : ""));
        readAgain();
        board_.clearLog();
        UTIL::Log_Debug("LogTest", "first");
        board_.board().writeFile(kConfigFile, configWith(keptFirst ? "" : "<MinLogLevel>DEBUG</MinLogLevel>"));
        UTIL::Log_Debug("LogTest", "second");
        EXPECT_EQ(board_.logCount("LogTest", "first"), keptFirst ? 1 : 0);
        EXPECT_EQ(board_.logCount("LogTest", "second"), keptFirst ? 1 : 0);
        EXPECT_EQ(UTIL::DebugLinesKept(), keptFirst);
    }
}

}  // namespace
