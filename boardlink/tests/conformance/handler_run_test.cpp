// The conformance rows into boardlinkd's handlers, without queues: each row
// that reaches a handler runs on the recording stand-in (the manager calls
// and arguments exactly, the reply), and, unless it is handler-only, as a
// whole request through the dispatcher on its emulated board (the reply,
// the board's state afterwards, readbacks).
#include <gtest/gtest.h>

#include <memory>

#include "boardmgr/hw_io_manager.h"
#include "manager_test_support.h"
#include "request_parser.h"
#include "standin/recording_manager.h"
#include "support/rows.h"

namespace {

using namespace conformance;
namespace protocol = boardlink::protocol;

void runOnStandIn(const Row& row) {
    SCOPED_TRACE("stand-in");
    StandInHandler handler = standInHandler(row.category);
    ASSERT_NE(handler, nullptr) << "no stand-in handler for " << row.category;
    // The handler logs: a board of its own.
    boardmgr_test::ManagerBoard board("empty");
    RecordingManager manager(row["manager"]);
    TeskCHwIoManager::Logger logger("boardlinkd");
    boardlink::daemon::DaemonLog log(logger, true);
    Json reply;
    try {
        reply = handler(row["request"], manager, log);
    } catch (const std::exception& e) {
        // What the dispatcher turns into the error reply.
        reply = Json::object();
        protocol::addError(reply, e.what());
    }
    EXPECT_EQ(replyDifference(row["reply"], row.category, reply), "");
    EXPECT_EQ(difference(expectedCalls(row["manager"]), manager.calls(), "calls"), "");
    // The handler's own log lines come whatever the manager is.
    const Json after = row.json.value("after", Json::object());
    if (after.contains("log"))
        for (const std::string& m : boardStateDifferences(board.board(), {{"log", after["log"]}})) ADD_FAILURE() << m;
}

// One request through the dispatcher; the reply without its "trans_id".
Json ask(const Row& row, const Json& param, boardlink::daemon::HandlerContext& context) {
    const uint32_t transId = 4000000000u;
    Json reply =
        boardlink::daemon::ParseRequest(protocol::dump(protocol::request(row.category, param, transId)), context);
    EXPECT_EQ(reply.value("trans_id", 0u), transId);
    if (reply.is_object()) reply.erase("trans_id");
    return reply;
}

void runOnBoard(const Row& row) {
    SCOPED_TRACE("board " + row["board"]["profile"].get<std::string>());
    boardmgr_test::ManagerBoard board(row["board"]["profile"].get<std::string>());
    prepareBoard(board.board(), row["board"]);
    TeskCHwIoManager manager;
    TeskCHwIoManager::Logger logger("boardlinkd");
    boardlink::daemon::HandlerContext context{manager, logger};

    for (const Json& step : row.json.value("before", Json::array()))
        ASSERT_EQ(replyDifference(step["reply"], row.category, ask(row, step["request"], context)), "")
            << "before: " << step["request"];
    EXPECT_EQ(replyDifference(row["reply"], row.category, ask(row, row["request"], context)), "");

    const Json after = row.json.value("after", Json::object());
    for (const std::string& m : boardStateDifferences(board.board(), after)) ADD_FAILURE() << m;
    for (const Json& step : after.value("requests", Json::array()))
        EXPECT_EQ(replyDifference(step["reply"], row.category, ask(row, step["request"], context)), "")
            << "after: " << step["request"];
    EXPECT_TRUE(board.board().violations().empty());
}

TEST(Conformance, HandlerRun) {
    std::vector<std::string> problems;
    const auto rows = loadRows(&problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
    int ran = 0;
    for (const Row& row : rows) {
        if (!row.reachesHandler()) continue;
        SCOPED_TRACE(row.label());
        runOnStandIn(row);
        if (row.only != "handler") runOnBoard(row);
        ++ran;
    }
    EXPECT_GT(ran, 0);
    std::printf("%d rows into the handlers\n", ran);
}

}  // namespace
