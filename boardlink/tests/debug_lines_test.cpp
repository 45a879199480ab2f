// boardlinkd's debug lines: the daemon learns from the file libboardio
// takes its level from whether they are kept, and builds no debug text when
// they are not. Handlers and the dispatcher on emulated model boards, no
// queues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_log_level.h"
#include "boardmgr/hw_io_manager.h"
#include "config/config_store.h"
#include "config/log.h"
#include "handlers/handler.h"
#include "manager_test_support.h"
#include "request_parser.h"

namespace {

using namespace boardlink::daemon;
using boardlink::protocol::Json;
namespace protocol = boardlink::protocol;

constexpr const char* kConfigFile = "/usr/lib/Brivanta/config.xml";

TEST(BoardLogLevel, TheDaemonReadsTheLevelFromTheFileAndByTheRuleOfLibboardio) {
    boardmgr_test::ManagerBoard board(3);
    ASSERT_EQ(boardConfigFile(), kConfigFile);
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
        board.board().writeFile(kConfigFile, std::string("<?xml version=\"1.0\"?>\n<Config>") + c.children + "</Config>");
        boardio::ResetConfigPathsForTesting();
        EXPECT_EQ(boardLogKeepsDebug(), c.kept);
        EXPECT_EQ(boardio::GetLogConfigFromConfigFile().level == 0, c.kept);
    }
    board.board().writeFile(kConfigFile, "<Config><MinLogLevel>DEBUG</MinLogLevel>");  // does not parse
    EXPECT_FALSE(boardLogKeepsDebug());
    board.board().remove(kConfigFile);
    EXPECT_FALSE(boardLogKeepsDebug());
}

// libboardio keeps every line in these tests: a debug text the daemon built
// would show in the log.
class DebugLines : public ::testing::TestWithParam<bool> {};

TEST_P(DebugLines, AreBuiltOnlyWhenKeptAndTheSpecifiedLinesStay) {
    const bool kept = GetParam();
    boardmgr_test::ManagerBoard board(3);
    TeskCHwIoManager manager;
    TeskCHwIoManager::Logger logger("boardlinkd");
    HandlerContext context{manager, logger, nullptr, {}, kept};

    const std::vector<Json> requests = {
        protocol::request("boardinfo", {{"func", "modelsupported"}, {"type", "deviceinfo"}}, 1),
        protocol::request("boardinfo", {{"func", "temperature"}, {"type", "CPU"}}, 2),
        protocol::request("boardinfo", {{"func", "voltagegroup"}, {"type", "x"}, {"idlength", 64}, {"namelength", 256}}, 3),
        protocol::request("boardstr", {{"func", "boardstr"}, {"method", "get"}, {"type", "BoardManufacturer"}, {"length", 64}}, 4),
    };
    for (const Json& r : requests) ParseRequest(protocol::dump(r), context);
    ParseRequest("not json", context);

    const std::vector<std::string> lines = board.messagesOf("boardlinkd");
    auto count = [&](const std::string& head) {
        int n = 0;
        for (const auto& l : lines) n += l.rfind(head, 0) == 0;
        return n;
    };
    // The info line of the model check comes at every level.
    EXPECT_EQ(count("modelsupported isSupported"), 1);
    // The request written out, the answers, a board string read.
    const int debugLines = count("{\"msgtype\":\"request\"") + count("Response ") + count("BoardGetString ") +
                           count("HwmGetSupportedVoltageGroup");
    if (kept) {
        EXPECT_GE(debugLines, 9);
        EXPECT_GE(context.logger.debugTextsBuilt(), 9u);
    } else {
        EXPECT_EQ(debugLines, 0);
        EXPECT_EQ(context.logger.debugTextsBuilt(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOrNot, DebugLines, ::testing::Bool());

}  // namespace
