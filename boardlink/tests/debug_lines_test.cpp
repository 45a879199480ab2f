// boardlinkd's debug lines: the daemon builds no debug text when libboardio
// does not keep them (whether it does is read by libboardmgr's
// UTIL::DebugLinesKept, tested with libboardmgr). Handlers and the
// dispatcher on emulated model boards, no queues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "handlers/handler.h"
#include "manager_test_support.h"
#include "request_parser.h"
#include "util/board_log_level.h"

namespace {

using namespace boardlink::daemon;
using boardlink::protocol::Json;
namespace protocol = boardlink::protocol;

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

// A context made without saying follows the program's level, as the daemon
// reads it, rather than building every debug text.
TEST(DebugLinesByDefault, FollowTheProgramsLevel) {
    boardmgr_test::ManagerBoard board(3);
    TeskCHwIoManager manager;
    TeskCHwIoManager::Logger logger("boardlinkd");
    for (const bool kept : {false, true}) {
        UTIL::SetDebugLinesKeptForTesting(kept ? 1 : 0);
        HandlerContext context{manager, logger};
        EXPECT_EQ(context.logger.debugKept(), kept);
        ParseRequest(protocol::dump(protocol::request("boardinfo", {{"func", "temperature"}, {"type", "CPU"}}, 1)),
                     context);
        EXPECT_EQ(context.logger.debugTextsBuilt() > 0, kept);
    }
    UTIL::SetDebugLinesKeptForTesting(-1);
}

}  // namespace
