// The "wdt" handler on a manager of an emulated model board: what each
// request does to the board's watchdog.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "emu/watchdog.h"
#include "handlers/handler.h"
#include "manager_test_support.h"
#include "request_parser.h"
#include "watchdog/ec_wdt_record.h"

namespace {

using boardlink::daemon::HandlerContext;
using boardlink::protocol::Json;
namespace protocol = boardlink::protocol;

// A Super I/O board and an embedded-controller board.
class WdtHandler : public ::testing::TestWithParam<int> {
protected:
    // The order matters: the board with its control unit and sender script is in place before the
    // manager is built on it, and the context is built on the manager.
    void SetUp() override {
        board_ = std::make_unique<boardmgr_test::ManagerBoard>(GetParam());
        board().setVirtualSleep(true);
        board_->installCtrlUnit();
        board_->placeSenderScript("exit 0");
        manager_ = std::make_unique<TeskCHwIoManager>();
        ASSERT_TRUE(manager_->isModelSupported());
        context_ = std::make_unique<HandlerContext>(HandlerContext{*manager_, logger_});
        // Drops the tool calls made while setting up, so that a test sees just those its own
        // requests cause.
        board().clearToolCalls();
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, so that nothing outlives what it was built on.
        context_.reset();
        manager_.reset();
        // Done while the board still exists, so that no record is left for the next test.
        boardio::ecwdt::removeRecord();
        board_.reset();
    }
    const emu::Board& board() const { return board_->board(); }
    emu::WatchdogStatus watchdog() const { return emu::watchdogStatus(board(), "watchdog0"); }

    // Goes through the request text and the parser, so parsing, dispatch and the error reply are
    // tested along with the handler.
    Json ask(const Json& param) {
        const std::string text =
            protocol::dump(Json{{"msgtype", "request"}, {"param", param}, {"trans_id", 9}, {"type", "wdt"}});
        return boardlink::daemon::ParseRequest(text, *context_);
    }
    // "result" of the reply's "param"; -100 when there is none.
    int result(const Json& param) {
        // -100 is none of the results expected here, so a reply without "param" cannot pass for a
        // real answer.
        Json reply = ask(param);
        return reply.contains("param") ? reply["param"].value("result", -100) : -100;
    }
    // "service" is taken as Json and not as bool; a clear time of nullopt leaves the member out,
    // which is not the same as sending 0.
    static Json start(const Json& service, int delay, std::optional<int> clear, int reset) {
        Json p{{"method", "set"}, {"func", "wdtstart"}, {"service", service}, {"delay", delay}, {"reset", reset}};
        if (clear) p["clear"] = *clear;
        return p;
    }

    std::unique_ptr<boardmgr_test::ManagerBoard> board_;
    TeskCHwIoManager::Logger logger_{"boardlinkd"};
    std::unique_ptr<TeskCHwIoManager> manager_;
    std::unique_ptr<HandlerContext> context_;
};

TEST_P(WdtHandler, StartWithoutServiceRunsTheWatchdogAndAnyMethodStopsIt) {
    // The clear time is not looked at when the caller clears.
    EXPECT_EQ(ask(start(false, 0, 0, 60)).at("param"), (Json{{"func", "wdtstart"}, {"method", "set"}, {"result", 1}}));
    EXPECT_TRUE(watchdog().running);
    // The reset time becomes the hardware timeout.
    EXPECT_EQ(watchdog().timeout, 60);
    // Without the service nothing is handed to the sender script; the manager runs the watchdog
    // itself.
    EXPECT_TRUE(board_->handOffCalls().empty());

    // Any method but exactly "get" sets the timer.
    EXPECT_EQ(result({{"method", "put"}, {"func", "timervalue"}, {"timer", 30}}), 1);
    EXPECT_EQ(watchdog().timeout, 30);
    // With no "timer" member the value passed on is 0, as the log line shows.
    result({{"method", "set"}, {"func", "timervalue"}});
    EXPECT_TRUE(board_->logged("CHwIoAdapter", "SetWatchdogTimerValue(timerLimiteSecs=0)"));
    Json timer = ask({{"method", "get"}, {"func", "timervalue"}}).at("param");
    EXPECT_EQ(timer.value("result", 0), 1) << timer;
    EXPECT_TRUE(timer.contains("timer")) << timer;

    // Stopping does not look at the method's value: even "get" stops the watchdog, and the reply
    // echoes it.
    EXPECT_EQ(ask({{"method", "get"}, {"func", "wdtstop"}}).at("param"),
              (Json{{"func", "wdtstop"}, {"method", "get"}, {"result", 1}}));
    EXPECT_FALSE(watchdog().running);
    EXPECT_TRUE(board().violations().empty());
}

TEST_P(WdtHandler, ServiceStartChecksTheClearTime) {
    // With a reset time of 60 the limit lies between 55 and 56: 56 is refused before anything is
    // handed off, 55 is accepted.
    EXPECT_EQ(result(start(true, 10, 56, 60)), -1);
    EXPECT_TRUE(board_->handOffCalls().empty());
    EXPECT_EQ(result(start(true, 10, 55, 60)), 1);
    EXPECT_EQ(board_->handOffCalls().back(), (std::vector<std::string>{boardmgr_test::kSenderPath, "WDT_START"}));
    // The times of the accepted start can be read back, and "switch" is 1.
    EXPECT_EQ(ask({{"method", "get"}, {"func", "configdata"}}).at("param"), (Json{{"cleartime", 55},
                                                                                  {"delaytime", 10},
                                                                                  {"func", "configdata"},
                                                                                  {"method", "get"},
                                                                                  {"resettime", 60},
                                                                                  {"result", 1},
                                                                                  {"switch", 1}}));
    // boardctld clears it: the bridge leaves the hardware alone.
    EXPECT_FALSE(watchdog().running);
}

// Requests that must not reach the watchdog.
TEST_P(WdtHandler, IncompleteOrWrongRequestsTouchNothing) {
    // A service start without "clear" gives 0, not the -1 of a clear time that is too long.
    Json reply = ask(start(true, 10, std::nullopt, 60));
    EXPECT_EQ(reply.at("param"), (Json{{"func", "wdtstart"}, {"method", "set"}, {"result", 0}}));

    reply =
        ask({{"method", "set"}, {"func", "wdtstart"}, {"service", "yes"}, {"delay", 0}, {"clear", 5}, {"reset", 60}});
    // "service" is text and not a boolean, so the handling throws. The reply then has "exception"
    // and a top-level "result" in place of "param", but keeps the "trans_id" so that the sender
    // can match it.
    EXPECT_TRUE(reply.contains("exception")) << reply;
    EXPECT_EQ(reply.value("result", -9), 0);
    EXPECT_EQ(reply.value("trans_id", 0), 9);
    EXPECT_FALSE(reply.contains("param"));

    // "configdata" can be read but not set: 0.
    EXPECT_EQ(result({{"method", "set"}, {"func", "configdata"}}), 0);
    // An unknown "func" gives -1 and is echoed back.
    EXPECT_EQ(ask({{"method", "get"}, {"func", "reboot"}}).at("param"),
              (Json{{"func", "reboot"}, {"method", "get"}, {"result", -1}}));
    // With no "method" the reply has no "param" at all, so a caller finds no result in it.
    EXPECT_EQ(ask({{"func", "wdtstop"}}), (Json{{"msgtype", "response"}, {"trans_id", 9}, {"type", "wdt"}}));

    EXPECT_FALSE(watchdog().running);
    // Holds for all the requests above together, since the list was emptied at the end of SetUp.
    EXPECT_TRUE(board().toolCalls().empty());
}

// Runs each test on both boards; the names end in model3 and model16, which tells a failure on one
// kind of watchdog from one on both.
INSTANTIATE_TEST_SUITE_P(Models, WdtHandler, ::testing::Values(3, 16),
                         [](const auto& info) { return "model" + std::to_string(info.param); });

}  // namespace
