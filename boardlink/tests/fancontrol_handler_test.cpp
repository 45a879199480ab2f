// The "fancontrol" handler on a manager of an emulated fan board: the
// preset curves reaching the fan chips, and the curve set by step with its
// log lines and its buffers.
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

// KBS-25A (Super I/O fans 0 and 1) and KBE-16A (embedded-controller fans).
constexpr int kSioFanModel = 25;
constexpr int kEcFanModel = 16;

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

// "normal" puts every fan the board has on its preset curve from the
// firmware's table; the bridge's own curve read shows what the chip holds.
TEST_F(FanHandler, NormalPutsTheFansOnThePresetCurves) {
    for (int model : {kSioFanModel, kEcFanModel}) {
        SCOPED_TRACE(model);
        useModel(model);
        const bool sio = model == kSioFanModel;
        // Per fan: temperatures (EC: on and off), then set points that the
        // EC's percent scale keeps exactly.
        std::vector<uint8_t> table;
        for (uint8_t f = 0; f < 5; ++f) {
            for (uint8_t p = 0; p < 4; ++p) table.push_back(static_cast<uint8_t>(20 + 15 * p + f));
            if (!sio)
                for (uint8_t p = 0; p < 4; ++p) table.push_back(static_cast<uint8_t>(18 + 15 * p + f));
            for (uint8_t p = 0; p < 4; ++p) table.push_back(static_cast<uint8_t>(51 * (p + 1)));
        }
        fw::setOptionData(board(), "NSMF", table);

        Json reply = ask({{"method", "set"}, {"func", "fancontrol"}, {"mode", "normal"}});
        EXPECT_EQ(reply.at("param"), (Json{{"func", "fancontrol"}, {"method", "set"}, {"result", 1}}));
        int fans = 0;
        for (unsigned f = 0; f < 5; ++f) {
            Json support = ask({{"method", "get"}, {"func", "fansupport"}, {"fanId", f}}).at("param");
            if (!support.value("support", false)) continue;
            ++fans;
            Json curve = ask({{"method", "get"},
                              {"func", "fancontrol"},
                              {"mode", "fandataByFanStep"},
                              {"fanId", f},
                              {"stepcount", 4}})
                             .at("param");
            ASSERT_EQ(curve.value("result", 0), 1) << curve;
            EXPECT_EQ(curve.at("templist"), (Json{20 + f, 35 + f, 50 + f, 65 + f})) << "fan " << f;
            EXPECT_EQ(curve.at("fdrpmlist"), (Json{51, 102, 153, 204})) << "fan " << f;
        }
        EXPECT_GE(fans, 1);
        EXPECT_TRUE(board().violations().empty());
    }
}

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
// manager is called; the lines of the points that were there are logged.
TEST_F(FanHandler, CurveByStepWithTooFewPointsCallsNothing) {
    useModel(kSioFanModel);
    struct Case {
        Json param;
        size_t lines;
    };
    const Case cases[] = {
        {byStep(8, {30, 40, 50, 60}, {64, 128, 192, 255}), 4},
        {byStep(4, {30, 40, 50, 60}, {64, 128, 192}), 7},
        {byStep(-1, {30, 40, 50, 60}, {64, 128, 192, 255}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param.dump());
        board_->clearLog();
        board().clearToolCalls();
        Json reply = ask(c.param);
        EXPECT_TRUE(isError(reply)) << reply;
        EXPECT_EQ(reply.value("trans_id", 0), 5);
        EXPECT_EQ(curveLines().size(), c.lines);
        EXPECT_TRUE(board().toolCalls().empty()) << "the manager touched the firmware";
        EXPECT_EQ(fw::optionValue(board(), "TESKFanMode"), 1) << "still NORMAL";
    }
}

// The manager gets the step count as sent and refuses anything but 4 and
// 8; the handler's buffers take at most 8 points whatever the lists hold.
TEST_F(FanHandler, CurveByStepBuffersHoldEightPoints) {
    useModel(kSioFanModel);
    std::vector<unsigned> nine = {21, 22, 23, 24, 25, 26, 27, 28, 29};
    std::vector<unsigned> nineDuties = {31, 32, 33, 34, 35, 36, 37, 38, 39};
    std::vector<unsigned> six = {30, 40, 50, 60, 70, 80};

    Json reply = ask(byStep(6, six, six));
    EXPECT_EQ(reply.at("param").at("result"), -1);
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i)
        expected.push_back("Process TempArray data temp" + std::to_string(i) + " = " + std::to_string(20 + 10 * i));
    for (int i = 1; i <= 6; ++i)
        expected.push_back("Process FDRPMArray data fdrpm" + std::to_string(i) + " = " + std::to_string(20 + 10 * i));
    EXPECT_EQ(curveLines(), expected);

    board_->clearLog();
    EXPECT_EQ(ask(byStep(9, nine, nineDuties)).at("param").at("result"), -1);
    EXPECT_EQ(curveLines().size(), 18u);

    // Longer lists than the step count: the first points are the curve.
    EXPECT_EQ(ask(byStep(4, nine, nineDuties)).at("param").at("result"), 1);
    Json curve =
        ask({{"method", "get"}, {"func", "fancontrol"}, {"mode", "fandataByFanStep"}, {"fanId", 0}, {"stepcount", 4}});
    EXPECT_EQ(curve.at("param").at("templist"), (Json{21, 22, 23, 24}));
    EXPECT_EQ(curve.at("param").at("fdrpmlist"), (Json{31, 32, 33, 34}));
}

// Requests whose whole reply "param" is fixed, on the Super I/O fan board.
TEST_F(FanHandler, RepliesOfTheOtherOperations) {
    useModel(kSioFanModel);
    struct Case {
        Json request;
        std::string param;  // the reply's "param" as written, or "error"
    };
    const Case cases[] = {
        // "fanmodenum" takes only a number, "fanmode" only a boolean (true
        // is mode 1).
        {{{"method", "set"}, {"func", "fanmodenum"}, {"mode", 3}},
         R"({"func":"fanmodenum","method":"set","result":1})"},
        {{{"method", "set"}, {"func", "fanmode"}, {"mode", 1}}, "error"},
        {{{"method", "set"}, {"func", "fanmodenum"}, {"mode", true}}, "error"},
        {{{"method", "get"}, {"func", "fanmodenum"}}, R"({"func":"fanmodenum","method":"get","mode":3,"result":1})"},
        {{{"method", "set"}, {"func", "fanmode"}, {"mode", true}}, R"({"func":"fanmode","method":"set","result":1})"},
        {{{"method", "get"}, {"func", "fanmodenum"}}, R"({"func":"fanmodenum","method":"get","mode":1,"result":1})"},
        {{{"method", "set"}, {"func", "fanmodenum"}, {"mode", 7}},
         R"({"func":"fanmodenum","method":"set","result":-1})"},
        {{{"method", "set"},
          {"func", "fancontrol"},
          {"mode", "manualByFan"},
          {"fanData", {{"fanId", 1}, {"temp1", 300}}}},
         R"({"func":"fancontrol","method":"set","result":-1})"},
        {{{"method", "set"}, {"func", "fancontrol"}, {"mode", "manualByFan"}},
         R"({"func":"fancontrol","method":"set","result":0})"},
        {{{"method", "set"}, {"func", "fancontrol"}, {"mode", "fanModeWithNsmf"}},
         R"({"func":"fancontrol","method":"set","result":0})"},
        {{{"method", "get"}, {"func", "fancontrol"}, {"mode", "nsmfdataByFanStep"}, {"fanId", 0}, {"stepcount", 4}},
         R"({"func":"fancontrol","method":"get","result":0})"},
        {{{"method", "get"}, {"func", "fancontrol"}, {"mode", "nsmfdata"}},
         R"({"func":"fancontrol","method":"get","result":0})"},
        {{{"method", "get"}, {"func", "fancontrol"}, {"mode", "fandataByFan"}, {"fanId", 7}},
         R"({"func":"fancontrol","method":"get","result":-1})"},
        {{{"method", "get"}, {"func", "functionsupport"}, {"funType", 11}},
         R"({"func":"functionsupport","method":"get","result":1,"support":false})"},
        {{{"method", "get"}, {"func", "fanspeed"}}, R"({"func":"fanspeed","method":"get","result":0})"},
    };
    for (const Case& c : cases) {
        Json reply = ask(c.request);
        if (c.param == "error")
            EXPECT_TRUE(isError(reply)) << c.request << " -> " << reply;
        else
            EXPECT_EQ(reply.contains("param") ? protocol::dump(reply["param"]) : "none", c.param) << c.request;
    }
    EXPECT_EQ(fw::optionValue(board(), "TESKFanMode"), 1);
    EXPECT_EQ(ask({{"func", "fancontrol"}, {"mode", "normal"}}),
              (Json{{"msgtype", "response"}, {"trans_id", 5}, {"type", "fancontrol"}}));
}

}  // namespace
