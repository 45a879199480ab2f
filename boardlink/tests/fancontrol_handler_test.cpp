// The "fancontrol" handler's curve set by step on a manager of an emulated
// fan board: its log lines in order, and lists too short for the step count
// (the other operations are conformance rows).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "emu/fwsetup.h"
#include "handlers/handler.h"
#include "manager_test_support.h"
#include "request_parser.h"

namespace {

using boardlink::daemon::HandlerContext;
using boardlink::protocol::Json;
namespace protocol = boardlink::protocol;
namespace fw = emu::fwsetup;

// KBS-25A: Super I/O fans 0 and 1.
constexpr int kSioFanModel = 25;

class FanHandler : public ::testing::Test {
protected:
    void useModel(int model) {
        context_.reset();
        manager_.reset();
        board_.reset();
        board_ = std::make_unique<boardmgr_test::ManagerBoard>(model);
        board().setVirtualSleep(true);
        board_->installCtrlUnit();
        board_->placeSenderScript("exit 0");
        manager_ = std::make_unique<TeskCHwIoManager>();
        context_ = std::make_unique<HandlerContext>(HandlerContext{*manager_, logger_});
    }
    void TearDown() override {
        context_.reset();
        manager_.reset();
        board_.reset();
    }
    const emu::Board& board() const { return board_->board(); }

    // The reply to a "fancontrol" request with this "param".
    Json ask(const Json& param) {
        const std::string text =
            protocol::dump(Json{{"msgtype", "request"}, {"param", param}, {"trans_id", 5}, {"type", "fancontrol"}});
        return boardlink::daemon::ParseRequest(text, *context_);
    }
    // The daemon's Info lines of the curve set by step, in order.
    std::vector<std::string> curveLines() const {
        std::vector<std::string> out;
        for (const auto& m : board_->messagesOf("boardlinkd"))
            if (m.rfind("Process ", 0) == 0) out.push_back(m);
        return out;
    }
    static Json byStep(int stepCount, std::vector<unsigned> temps, std::vector<unsigned> duties, int fan = 0) {
        return {{"method", "set"},        {"func", "fancontrol"}, {"mode", "manualByFanStep"}, {"fanId", fan},
                {"stepcount", stepCount}, {"templist", temps},    {"fdrpmlist", duties}};
    }
    static bool isError(const Json& reply) { return reply.contains("exception") && reply.value("result", -9) == 0; }

    std::unique_ptr<boardmgr_test::ManagerBoard> board_;
    TeskCHwIoManager::Logger logger_{"boardlinkd"};
    std::unique_ptr<TeskCHwIoManager> manager_;
    std::unique_ptr<HandlerContext> context_;
};

TEST_F(FanHandler, CurveByStepLogsEachPointThenSetsIt) {
    useModel(kSioFanModel);
    Json reply = ask(byStep(4, {30, 40, 50, 60}, {64, 128, 192, 255}, 1));
    EXPECT_EQ(reply.at("param"), (Json{{"func", "fancontrol"}, {"method", "set"}, {"result", 1}}));
    EXPECT_EQ(curveLines(), (std::vector<std::string>{
                                "Process TempArray data temp1 = 30", "Process TempArray data temp2 = 40",
                                "Process TempArray data temp3 = 50", "Process TempArray data temp4 = 60",
                                "Process FDRPMArray data fdrpm1 = 64", "Process FDRPMArray data fdrpm2 = 128",
                                "Process FDRPMArray data fdrpm3 = 192", "Process FDRPMArray data fdrpm4 = 255"}));
    Json curve =
        ask({{"method", "get"}, {"func", "fancontrol"}, {"mode", "fandataByFanStep"}, {"fanId", 1}, {"stepcount", 4}});
    EXPECT_EQ(curve.at("param").at("templist"), (Json{30, 40, 50, 60}));
    EXPECT_EQ(curve.at("param").at("fdrpmlist"), (Json{64, 128, 192, 255}));
}

// Lists shorter than the step count and a negative count fail before the
// manager is called and before anything is logged.
TEST_F(FanHandler, CurveByStepWithTooFewPointsCallsNothing) {
    useModel(kSioFanModel);
    const Json cases[] = {
        byStep(8, {30, 40, 50, 60}, {64, 128, 192, 255}),
        byStep(4, {30, 40, 50, 60}, {64, 128, 192}),
        byStep(-1, {30, 40, 50, 60}, {64, 128, 192, 255}),
    };
    for (const Json& param : cases) {
        SCOPED_TRACE(param.dump());
        board_->clearLog();
        board().clearToolCalls();
        Json reply = ask(param);
        EXPECT_TRUE(isError(reply)) << reply;
        EXPECT_EQ(reply.value("trans_id", 0), 5);
        EXPECT_TRUE(curveLines().empty());
        EXPECT_TRUE(board().toolCalls().empty()) << "the manager touched the firmware";
        EXPECT_EQ(fw::optionValue(board(), "TESKFanMode"), 1) << "still NORMAL";
    }
}

// A step count the manager refuses (any but 4 and 8) logs no point, however
// long the lists: one request must not write thousands of lines into the
// board log. The manager still answers the count.
TEST_F(FanHandler, CurveByStepOfAnotherCountLogsNoPoint) {
    useModel(kSioFanModel);
    for (int count : {1, 5, 9, 1900}) {
        SCOPED_TRACE(count);
        board_->clearLog();
        const std::vector<unsigned> points(static_cast<size_t>(count), 50);
        Json reply = ask(byStep(count, points, points));
        EXPECT_EQ(reply.at("param").at("result"), -1);
        EXPECT_TRUE(curveLines().empty()) << curveLines().size() << " lines";
        EXPECT_LE(board_->messagesOf("boardlinkd").size(), 4u);
        EXPECT_EQ(fw::optionValue(board(), "TESKFanMode"), 1) << "still NORMAL";
    }
}

}  // namespace
