// The beep and board-string handlers and the dispatcher, called directly
// with a manager on emulated model boards: no queues, no daemon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boardmgr/hw_io_manager.h"
#include "buzzer/beep.h"
#include "handlers/handler.h"
#include "manager_test_support.h"
#include "request_parser.h"

namespace {

using namespace boardlink::daemon;
using boardlink::protocol::Json;
namespace protocol = boardlink::protocol;

class Handlers : public ::testing::Test {
protected:
    void start(int model) {
        context_.reset();
        manager_.reset();
        board_.reset();
        board_ = std::make_unique<boardmgr_test::ManagerBoard>(model);
        board_->board().setVirtualSleep(true);
        manager_ = std::make_unique<TeskCHwIoManager>();
        context_ = std::make_unique<HandlerContext>(HandlerContext{*manager_, logger_});
    }
    void TearDown() override {
        context_.reset();
        manager_.reset();
        board_.reset();
    }
    const emu::Board& board() const { return board_->board(); }
    bool logged(const std::string& text) const { return board_->logged("boardlinkd", text); }
    HandlerContext& context() { return *context_; }
    // A tone of the PC speaker programs its timer.
    bool speakerSounded() const {
        for (const auto& e : board().events())
            if (e == "outb 0x43 0xb6") return true;
        return false;
    }
    Json beep(const Json& param) { return ProcessBeepReq(param, context()); }
    Json boardStr(const std::string& type, const Json& length) {
        Json param{{"func", "boardstr"}, {"method", "get"}, {"type", type}};
        if (!length.is_null()) param["length"] = length;
        return ProcessBoardStrReq(param, context());
    }

private:
    TeskCHwIoManager::Logger logger_{"boardlinkd"};
    std::unique_ptr<boardmgr_test::ManagerBoard> board_;
    std::unique_ptr<TeskCHwIoManager> manager_;
    std::unique_ptr<HandlerContext> context_;
};

Json beepParam(Json freq, Json duration) {
    return {{"duration", std::move(duration)}, {"freq", std::move(freq)}, {"func", "beep"}, {"method", "set"}};
}

TEST_F(Handlers, BeepSoundsTheBuzzerUpToThirtySeconds) {
    start(3);  // the PC speaker
    EXPECT_EQ(beep(beepParam(2000, 30000)),
              protocol::parse(R"({"msgtype":"response","param":{"func":"beep","method":"set","result":1},"type":"beep"})"));
    EXPECT_TRUE(speakerSounded());

    // Longer tones hold the daemon and the board lock: refused unheard.
    board().remove(board().stateDir() + "/events.log");
    EXPECT_EQ(beep(beepParam(2000, 30001))["param"]["result"], -1);
    EXPECT_THROW(beep(beepParam(2000, -1)), Json::out_of_range);  // no 4294967295 ms: the error reply
    EXPECT_FALSE(speakerSounded());

    // Selectors that name no operation, or missing arguments: 0, silent.
    EXPECT_EQ(beep({{"func", "beep"}, {"method", "get"}, {"freq", 1}, {"duration", 1}})["param"]["result"], 0);
    EXPECT_EQ(beep({{"func", "beep"}, {"method", "set"}, {"freq", 1}})["param"]["result"], 0);
    EXPECT_EQ(beep({{"func", "beep"}}), protocol::parse(R"({"msgtype":"response","type":"beep"})"));
    EXPECT_FALSE(speakerSounded());
    EXPECT_THROW(beep(beepParam(true, 10)), Json::type_error);
    EXPECT_THROW(beep(beepParam(1000, "10")), Json::type_error);
}

TEST_F(Handlers, BeepWithoutBuzzer) {
    start(1);
    EXPECT_EQ(beep(beepParam(2000, 100))["param"]["result"], -2);
}

TEST_F(Handlers, BoardStrings) {
    start(3);
    struct Case {
        const char* type;
        Json length;
        std::string reply;
    };
    const Case cases[] = {
        {"manufacturer", 0,
         R"({"msgtype":"response","param":{"func":"boardstr","length":9,"result":-4,"type":"manufacturer"},"type":"boardstr"})"},
        {"manufacturer", 9,
         R"({"msgtype":"response","param":{"func":"boardstr","length":9,"result":1,"type":"manufacturer","value":"Brivanta"},"type":"boardstr"})"},
        // No "length": 0, so -4 with the size needed.
        {"name", nullptr,
         R"({"msgtype":"response","param":{"func":"boardstr","length":8,"result":-4,"type":"name"},"type":"boardstr"})"},
        // A size far beyond any board string (-1 read as unsigned): the
        // daemon reads into at most 4096 bytes and answers.
        {"name", -1,
         R"({"msgtype":"response","param":{"func":"boardstr","length":8,"result":1,"type":"name","value":"KBS-03A"},"type":"boardstr"})"},
        {"hwrevision", 64,
         R"({"msgtype":"response","param":{"func":"boardstr","length":0,"result":-2,"type":"hwrevision"},"type":"boardstr"})"},
        {"serial", 64,
         R"({"msgtype":"response","param":{"func":"boardstr","length":64,"result":-1,"type":"serial"},"type":"boardstr"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.length.dump());
        EXPECT_EQ(protocol::dump(boardStr(c.type, c.length)), c.reply);
    }
    EXPECT_EQ(protocol::dump(ProcessBoardStrReq({{"func", "other"}, {"type", "name"}, {"length", 5}}, context())),
              R"({"msgtype":"response","param":{"func":"other","length":5,"result":0,"type":"name"},"type":"boardstr"})");
    EXPECT_EQ(protocol::dump(ProcessBoardStrReq({{"type", "name"}}, context())), R"({"msgtype":"response","type":"boardstr"})");
    EXPECT_THROW(boardStr("name", false), Json::type_error);
}

// A board that was not identified answers -2 and the request's own length.
TEST_F(Handlers, BoardStringsOfAnUnidentifiedBoard) {
    start(0);
    EXPECT_EQ(protocol::dump(boardStr("manufacturer", 100000)),
              R"({"msgtype":"response","param":{"func":"boardstr","length":100000,"result":-2,"type":"manufacturer"},"type":"boardstr"})");
}

// A board string that is not UTF-8 cannot be written strictly; the reply
// goes with the bad bytes replaced.
TEST_F(Handlers, BoardStringWithBadBytes) {
    start(3);
    board().writeFile("/sys/class/dmi/id/board_vendor", "Bri\xffvanta\n");
    Json reply = boardStr("manufacturer", 64);
    EXPECT_THROW(protocol::dump(reply), Json::type_error);
    EXPECT_NE(protocol::dumpReplacing(reply).find("\"value\":\"Bri\xef\xbf\xbdvanta\""), std::string::npos);
}

TEST_F(Handlers, DispatchAndErrorReplies) {
    start(3);
    auto answer = [&](const std::string& text) { return protocol::dumpReplacing(ParseRequest(text, context())); };
    EXPECT_EQ(answer(R"({"msgtype":"x","param":{"func":"beep","method":"get"},"trans_id":3,"type":"beep"})"),
              R"({"msgtype":"response","param":{"func":"beep","method":"get","result":0},"trans_id":3,"type":"beep"})");
    EXPECT_EQ(answer(R"({"msgtype":"request","param":{},"trans_id":9,"type":"display"})"), R"({"trans_id":9})");
    EXPECT_EQ(answer(R"({"msgtype":"request","param":{},"type":"display"})"), "null");
    EXPECT_EQ(answer(R"({"param":{},"trans_id":9,"type":"beep"})"), "null");
    EXPECT_EQ(answer(R"([1,2])"), "null");
    // "type" must match exactly.
    EXPECT_EQ(answer(R"({"msgtype":"request","param":{},"trans_id":1,"type":"Beep"})"), R"({"trans_id":1})");
    // A failing handler: the error reply keeps the request's number.
    EXPECT_EQ(answer(R"({"msgtype":"request","param":{"func":"boardstr","length":true,"type":"name"},"trans_id":4,"type":"boardstr"})"),
              R"({"exception":"[json.exception.type_error.302] type must be number, but is boolean","msgtype":"response","result":0,"trans_id":4})");
    EXPECT_EQ(answer(R"({"msgtype":"request","param":[],"trans_id":5,"type":5})"),
              R"({"exception":"[json.exception.type_error.302] type must be string, but is number","msgtype":"response","result":0,"trans_id":5})");
    // Client text reaches the log only as an argument.
    const std::string text = R"({"msgtype":"request","param":{},"trans_id":6,"type":"%s%n%s"})";
    EXPECT_EQ(answer(text), R"({"trans_id":6})");
    EXPECT_TRUE(logged(text));
}

}  // namespace

namespace {

// A request is checked whole before its handler acts: a "trans_id" that is
// no number or does not fit 32 bits, and a member wider than its field, are
// the error reply and the buzzer stays silent. Nothing wraps.
TEST_F(Handlers, RequestCheckedWholeBeforeItActs) {
    struct Case {
        const char* transId;  // the member's JSON text, "" for none
        const char* freq;
        const char* duration;
        const char* exceptionPrefix;  // "" when the tone sounds
        const char* replyTransId;     // the reply's member, "" for none
    };
    const Case cases[] = {
        {"\"x\"", "2000", "20", "[json.exception.type_error.302]", ""},
        {"-1", "2000", "20", "[json.exception.out_of_range.406]", ""},
        {"4294967296", "2000", "20", "[json.exception.out_of_range.406]", ""},
        {"1.5e10", "2000", "20", "[json.exception.out_of_range.406]", ""},
        {"7", "2000", "4294967316", "[json.exception.out_of_range.406]", "7"},
        {"7", "-1", "20", "[json.exception.out_of_range.406]", "7"},
        {"7", "4294969296", "20", "[json.exception.out_of_range.406]", "7"},
        // The same request with everything in range sounds, so the checks
        // above are what kept the buzzer silent.
        {"4294967295", "2000", "20", "", "4294967295"},
    };
    for (const Case& c : cases) {
        start(3);
        std::string text = std::string(R"({"msgtype":"request","param":{"duration":)") + c.duration +
                           R"(,"freq":)" + c.freq + R"(,"func":"beep","method":"set"},)";
        if (*c.transId) text += std::string(R"("trans_id":)") + c.transId + ",";
        text += R"("type":"beep"})";
        SCOPED_TRACE(text);
        const Json reply = ParseRequest(text, context());
        if (*c.exceptionPrefix) {
            EXPECT_EQ(reply.value("result", -1), 0);
            EXPECT_EQ(reply.value("exception", "").rfind(c.exceptionPrefix, 0), 0u) << reply.dump();
            EXPECT_FALSE(speakerSounded());
        } else {
            EXPECT_EQ(reply.at("param").at("result"), 1);
            EXPECT_TRUE(speakerSounded());
        }
        if (*c.replyTransId)
            EXPECT_EQ(reply.value("trans_id", Json()).dump(), c.replyTransId);
        else
            EXPECT_FALSE(reply.contains("trans_id"));
    }
}

}  // namespace
