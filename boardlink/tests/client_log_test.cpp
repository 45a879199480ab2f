// libboardlink's log: its level file, its file that is never reached
// through a symbolic link, and its rotation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <spdlog/spdlog.h>

#include "board_fixture.h"
#include "board_workdir.h"
#include "client_log.h"
#include "log_sink.h"

namespace {

namespace fs = std::filesystem;
using namespace boardlink::client;

// Works in the board tree: the level file and the fallback log are
// relative to the working directory.
class ClientLog : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        work_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    void TearDown() override {
        work_.reset();
        BoardTest::TearDown();
    }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::unique_ptr<boardlink::testing::WorkInBoard> work_;
};

TEST_F(ClientLog, LevelFile) {
    struct Case {
        const char* text;  // nullptr: no file
        int level;
    };
    const Case cases[] = {
        {nullptr, 1},
        {"<Config><MinLogLevel>DEBUG</MinLogLevel></Config>", 0},
        {"<?xml version=\"1.0\"?>\n<Config>\n <MinLogLevel>ERROR</MinLogLevel>\n</Config>\n", 2},
        {"<Config><MinLogLevel>INFO</MinLogLevel></Config>", 1},
        {"<Config><MinLogLevel>debug</MinLogLevel></Config>", 1},
        {"<Config><Other>DEBUG</Other></Config>", 1},
        {"<Settings><MinLogLevel>DEBUG</MinLogLevel></Settings>", 1},
        {"not xml <<", 1},
        {"<Config><MinLogLevel>DEBUG</MinLogLevel>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        fs::remove("config.xml");
        if (c.text) write("config.xml", c.text);
        EXPECT_EQ(levelFromFile(), c.level);
    }
    // A link that leads nowhere counts as there, and reads as the default.
    fs::remove("config.xml");
    fs::create_symlink("missing.xml", "config.xml");
    EXPECT_EQ(levelFromFile(), 1);
}

TEST_F(ClientLog, LevelIsAlsoTheFlushLevel) {
    auto logger = std::make_shared<spdlog::logger>("level-test");
    applyLevel(*logger, 0);
    EXPECT_EQ(logger->level(), spdlog::level::debug);
    EXPECT_EQ(logger->flush_level(), spdlog::level::debug);
    applyLevel(*logger, 2);
    EXPECT_EQ(logger->level(), spdlog::level::err);
    applyLevel(*logger, 7);  // unknown: unchanged
    EXPECT_EQ(logger->level(), spdlog::level::err);
    EXPECT_EQ(logger->flush_level(), spdlog::level::err);
}

// A symbolic link at the log's place is never followed: whatever it points
// to stays as it was, and the log goes to the working directory.
TEST_F(ClientLog, TheLogFileIsNeverALink) {
    board().mkdirs("/var/log/brivanta");
    board().writeFile("/etc/precious", "keep\n");
    fs::create_symlink(board().map("/etc/precious").value(), board().map(kLogPath).value());
    EXPECT_THROW(NoFollowRotatingSink(board().map(kLogPath).value(), 1000, 2), spdlog::spdlog_ex);

    spdlog::drop(kLoggerName);
    auto logger = clientLogger();
    logger->error("a line");
    EXPECT_EQ(board().readFile("/etc/precious"), "keep\n");
    const std::string fallback = read(kFallbackLogPath);
    EXPECT_NE(fallback.find("init file_logger error"), std::string::npos) << fallback;
    EXPECT_NE(fallback.find("a line"), std::string::npos);
    // The logger stays registered under its name.
    EXPECT_EQ(clientLogger(), logger);
    spdlog::drop(kLoggerName);
}

TEST_F(ClientLog, RotatesLikeTheLoggingLibrary) {
    EXPECT_EQ(NoFollowRotatingSink::rotatedName("logs/client_log.txt", 0), "logs/client_log.txt");
    EXPECT_EQ(NoFollowRotatingSink::rotatedName("logs/client_log.txt", 3), "logs/client_log.3.txt");
    EXPECT_EQ(NoFollowRotatingSink::rotatedName("a.b/log", 1), "a.b/log.1");
    EXPECT_EQ(NoFollowRotatingSink::rotatedName("dir/.hidden", 2), "dir/.hidden.2");

    write("log.txt", "earlier\n");  // no rotation when opened
    auto sink = std::make_shared<NoFollowRotatingSink>("log.txt", 64, 2);
    spdlog::logger logger("rotation", sink);
    for (int i = 0; i < 6; ++i) logger.info("line {} of the rotation test", i);
    EXPECT_NE(read("log.txt").find("line 5"), std::string::npos);
    EXPECT_NE(read("log.1.txt").find("line 4"), std::string::npos);
    EXPECT_NE(read("log.2.txt").find("line 3"), std::string::npos);
    EXPECT_FALSE(fs::exists("log.3.txt"));
}

}  // namespace
