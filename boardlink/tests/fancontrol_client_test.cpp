// TeskPipeClient's fan-control methods over a scripted transport: the checks
// that send nothing, the requests as written, and which replies fill the
// caller's outputs.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_workdir.h"
#include "client_log.h"
#include "scripted_client_test.h"

namespace {

using boardlink::protocol::Json;
using boardlink::testing::ScriptedClient;
namespace protocol = boardlink::protocol;

// The message type of every request and reply here. Function support, capability and fan mode
// number use it too and differ only in "func" inside "param".
constexpr const char* kFan = "fancontrol";

// c() is the scripted client: c()-> calls the client's own methods, while c(). sets the next reply
// and counts what was sent.
class FanClient : public boardlink::testing::ScriptedClientTest {
protected:
    // Eight entries, though the tests send curves of four steps. The values after the fourth
    // differ from the first four, so sending too many would show in the request text.
    unsigned int t[8] = {30, 40, 50, 60, 70, 80, 90, 100};
    unsigned int d[8] = {64, 128, 192, 255, 1, 2, 3, 4};
};

// No reply is set for the table, and the return value tells which check stopped the call: -2 for a
// fan number or step count out of range, 0 for a null list in the step methods, -1 for a null
// output in the others.
TEST_F(FanClient, FailedChecksSendNothing) {
    // Shared by all cases, as none of these calls should get far enough to fill an output.
    unsigned int u[8] = {};
    bool flag = false;
    int i = 0;
    struct Case {
        const char* call;
        int expected;
        std::function<int()> run;
    };
    // Fan 5 is the first number refused, and step counts 3 and 6 are refused while 4 and 8 are
    // sent in later tests. The case with fan 5, 6 steps and null lists gives -2, not 0, so the
    // ranges are checked before the pointers. The 5 given to GetFunctionSupport is a function
    // type, not a fan, and is not held to that limit.
    const Case cases[] = {
        {"ByFanStep(5, 4, t, d)", -2, [&] { return c()->SetFanControlManualByFanStep(5, 4, t, d); }},
        {"ByFanStep(0, 6, t, d)", -2, [&] { return c()->SetFanControlManualByFanStep(0, 6, t, d); }},
        {"ByFanStep(5, 6, null, null)", -2, [&] { return c()->SetFanControlManualByFanStep(5, 6, nullptr, nullptr); }},
        {"ByFanStep(0, 4, null, d)", 0, [&] { return c()->SetFanControlManualByFanStep(0, 4, nullptr, d); }},
        {"ManualModeByFan(9, ...)", -2, [&] { return c()->SetFanControlManualModeByFan(9, 1, 2, 3, 4, 5, 6, 7, 8); }},
        {"FanSupport(5, &s)", -2, [&] { return c()->GetFanControlFanSupport(5, &flag); }},
        {"FanDataByFanStep(0, 8, t, null)", 0, [&] { return c()->GetFanControlFanDataByFanStep(0, 8, u, nullptr); }},
        {"NsmfDataByFanStep(0, 1, 3, t, d)", -2, [&] { return c()->GetFanControlNsmfDataByFanStep(0, 1, 3, u, u); }},
        // A null output is refused before anything is sent.
        {"FunctionSupport(5, null)", -1, [&] { return c()->GetFunctionSupport(5, nullptr); }},
        {"FanSupport(0, null)", -1, [&] { return c()->GetFanControlFanSupport(0, nullptr); }},
        {"FanMode(null)", -1, [&] { return c()->GetFanControlFanMode(nullptr); }},
        {"Capability(.., null, ..)", -1, [&] { return c()->GetFanControlCapability(&i, &i, nullptr, &i); }},
        {"FanDataByFan(0, .., null)", -1,
         [&] { return c()->GetFanControlFanDataByFan(0, u, u + 1, u + 2, u + 3, u + 4, u + 5, u + 6, nullptr); }},
        {"NsmfDataByFan(0, null, ..)", -1,
         [&] { return c()->GetFanControlNsmfDataByFan(0, nullptr, u + 1, u + 2, u + 3, u + 4, u + 5, u + 6, u + 7); }},
        {"NsmfData(.., null)", -1,
         [&] { return c()->GetFanControlNsmfData(u, u, u, u, u, u, u, u, u, u, u, u, u, u, u, nullptr); }},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.run(), k.expected) << k.call;
        // sent() counts from the start of the test, so it has to stay 0 through the whole table.
        EXPECT_EQ(c().sent(), 0u) << k.call;
    }
    // Fan 4 is the last one the client lets through.
    c().reply({{"result", 1}}, kFan);
    // The arguments after the fan are four temperatures and then four fan values: 1 to 4 become
    // temp1 to temp4, 5 to 8 become fdrpm1 to fdrpm4. The text below has them the other way round
    // because keys are written in alphabetical order.
    EXPECT_EQ(c()->SetFanControlManualModeByFan(4, 1, 2, 3, 4, 5, 6, 7, 8), 1);
    ASSERT_EQ(c().sent(), 1u);
    EXPECT_EQ(
        protocol::dump(c().script->lastRequest()->at("param")),
        R"({"fanData":{"fanId":4,"fdrpm1":5,"fdrpm2":6,"fdrpm3":7,"fdrpm4":8,"temp1":1,"temp2":2,"temp3":3,"temp4":4},"func":"fancontrol","method":"set","mode":"manualByFan"})");
}

// Compares the whole message as text, so key order, spacing and the outer members count, not just
// "param".
TEST_F(FanClient, CurveByStepRequestIsWrittenExactly) {
    c().reply({{"result", 1}}, kFan);
    // Step count 4 with arrays of eight: only 30 to 60 and 64 to 255 may appear in the lists.
    EXPECT_EQ(c()->SetFanControlManualByFanStep(1, 4, t, d), 1);
    ASSERT_EQ(c().sent(), 1u);
    const Json request = *c().script->lastRequest();
    // The client picks this number, so it is read back from the request and put into the expected
    // text; its value is not checked, only its place and form.
    const auto transId = request.at("trans_id").get<uint32_t>();
    EXPECT_EQ(
        c().script->sent[0],
        R"({"msgtype":"request","param":{"fanId":1,"fdrpmlist":[64,128,192,255],"func":"fancontrol","method":"set","mode":"manualByFanStep","stepcount":4,"templist":[30,40,50,60]},"trans_id":)" +
            std::to_string(transId) + R"(,"type":"fancontrol"})");
}

// Each method's request "param", and the debug line that only three of them
// write.
TEST_F(FanClient, RequestsAndTheirDebugLines) {
    // spdlog::get gives null for a name that is not registered, so the client's logger has to
    // exist by now.
    auto log = spdlog::get(boardlink::client::kLoggerName);
    ASSERT_TRUE(log);
    // Keeps the last 64 lines and drops older ones, which is ample for the three lines expected
    // from twelve calls.
    auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    log->sinks().push_back(ring);
    c()->SetGlobalLogLevel(0);

    // Sixteen slots let a call with two lists of eight use u and u + 8. Other calls pass the same
    // slot for several outputs, which does no harm as the values are not looked at.
    unsigned int u[16] = {};
    int i = 0;
    bool flag = false;
    // The return value of each call is dropped; only what was sent and logged matters here.
    struct Case {
        std::function<void()> run;
        const char* param;
    };
    // The first three cases are the ones that write a debug line, and the checks on logged[0] to
    // logged[2] rely on that order.
    const Case cases[] = {
        {[&] { c()->GetFunctionSupport(5, &flag); }, R"({"funType":5,"func":"functionsupport","method":"get"})"},
        {[&] { c()->SetFanControlNormalMode(); }, R"({"func":"fancontrol","method":"set","mode":"normal"})"},
        {[&] { c()->SetFanControlFanModeWithNsmf(3); },
         R"({"fanModeId":3,"func":"fancontrol","method":"set","mode":"fanModeWithNsmf"})"},
        {[&] { c()->GetFanControlFanDataByFan(2, u, u, u, u, u, u, u, u); },
         R"({"fanId":2,"func":"fancontrol","method":"get","mode":"fandataByFan"})"},
        {[&] { c()->GetFanControlFanDataByFanStep(0, 8, u, u + 8); },
         R"({"fanId":0,"func":"fancontrol","method":"get","mode":"fandataByFanStep","stepcount":8})"},
        {[&] { c()->GetFanControlNsmfData(u, u, u, u, u, u, u, u, u, u, u, u, u, u, u, u); },
         R"({"func":"fancontrol","method":"get","mode":"nsmfdata"})"},
        {[&] { c()->GetFanControlNsmfDataByFan(1, u, u, u, u, u, u, u, u); },
         R"({"fanId":1,"func":"fancontrol","method":"get","mode":"nsmfdataByFan"})"},
        {[&] { c()->GetFanControlNsmfDataByFanStep(1, 4, 4, u, u + 8); },
         R"({"fanId":1,"func":"fancontrol","method":"get","mode":"nsmfdataByFanStep","modeId":4,"stepcount":4})"},
        {[&] { c()->GetFanControlCapability(&i, &i, &i, &i); }, R"({"func":"fanCapability","method":"get"})"},
        {[&] { c()->GetFanControlFanMode(&i); }, R"({"func":"fanmodenum","method":"get"})"},
        // Sent unchecked: boardlinkd answers -1 for a mode out of range.
        {[&] { c()->SetFanControlFanMode(7); }, R"({"func":"fanmodenum","method":"set","mode":7})"},
        {[&] { c()->GetFanControlFanSupport(3, &flag); }, R"({"fanId":3,"func":"fansupport","method":"get"})"},
    };
    for (const Case& k : cases) {
        // The request is recorded even though no answer comes, so the outputs need no scripted
        // values.
        c().noReply();
        // The count runs on over the cases, so each is measured from its own start. A difference
        // of exactly 1 also shows that an unanswered request is not sent again.
        const size_t before = c().sent();
        k.run();
        ASSERT_EQ(c().sent(), before + 1) << k.param;
        EXPECT_EQ(protocol::dump(c().script->lastRequest()->at("param")), k.param);
        EXPECT_EQ(c().script->lastRequest()->at("type"), kFan);
    }
    std::vector<std::string> logged;
    for (const auto& line : ring->last_formatted()) {
        // The searched text is 24 characters long, so the JSON starts at p + 24. With its last
        // character at e, its length is e - p - 23: for p = 10 and e = 50, 17 characters from 34
        // to 50. The line ending that the sink keeps is cut off this way.
        size_t p = line.find("send fancontrol request ");
        if (p != std::string::npos) logged.push_back(line.substr(p + 24, line.find_last_not_of("\r\n") - p - 23));
    }
    // The ring was added last, so this removes it and nothing else. It comes before the size
    // check, which leaves the test when it fails and would otherwise leave the ring on a logger
    // that outlives the test.
    log->sinks().pop_back();
    ASSERT_EQ(logged.size(), 3u);
    // Parsing the text also shows that the line holds the complete request, not a shortened one.
    EXPECT_EQ(protocol::parse(logged[0]).at("param").at("func"), "functionsupport");
    EXPECT_EQ(protocol::parse(logged[1]).at("param").at("mode"), "normal");
    EXPECT_EQ(protocol::parse(logged[2]).at("param").at("mode"), "fanModeWithNsmf");
}

TEST_F(FanClient, OutputsComeOnlyFromAWholeReply) {
    // Not initialised, so reset() has to run before each use. 99 occurs in none of the replies
    // below, so any slot that was written shows.
    unsigned int u[8];
    auto reset = [&] { std::fill(u, u + 8, 99u); };
    auto untouched = [&] { return std::all_of(u, u + 8, [](unsigned v) { return v == 99u; }); };
    // Temperatures go to u[0] to u[3] and fan values to u[4] to u[7].
    auto byFan = [&] { return c()->GetFanControlFanDataByFan(0, u, u + 1, u + 2, u + 3, u + 4, u + 5, u + 6, u + 7); };

    // Result 1 without "fanData", or with one of the wrong kind: nothing written.
    for (const Json& param :
         {Json{{"result", 1}}, Json{{"result", 1}, {"fanData", 5}}, Json{{"result", 1}, {"fanData", {{"temp1", "x"}}}},
          Json{{"result", 0}, {"fanData", Json::object()}}}) {
        reset();
        c().reply(param, kFan);
        // The result 1 of the reply is not enough: the call gives 0 when "fanData" cannot be read.
        // One member of the wrong kind, as "x" for temp1, also keeps the other seven outputs from
        // being written.
        EXPECT_EQ(byFan(), 0) << param;
        EXPECT_TRUE(untouched()) << param;
    }
    reset();
    c().reply({{"result", 1}, {"fanData", {{"temp1", 11}, {"fdrpm4", 44}}}}, kFan);
    // Members missing inside a valid "fanData" are no failure but read as 0, so only u[0] (temp1)
    // and u[7] (fdrpm4) get a value from the reply.
    EXPECT_EQ(byFan(), 1);
    EXPECT_EQ(std::vector<unsigned>(u, u + 8), (std::vector<unsigned>{11, 0, 0, 0, 0, 0, 0, 44}));

    // By step: lists shorter than the step count, or one list missing.
    const Json shortLists{{"result", 1}, {"templist", {1, 2, 3}}, {"fdrpmlist", {4, 5, 6, 7}}};
    // Eight temperatures are more than the four steps need, so the refusal can only come from the
    // missing "fdrpmlist".
    const Json oneList{{"result", 1}, {"templist", {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Json& param : {shortLists, oneList}) {
        reset();
        c().reply(param, kFan);
        EXPECT_EQ(c()->GetFanControlFanDataByFanStep(0, 4, u, u + 4), 0) << param;
        EXPECT_TRUE(untouched()) << param;
        // Set again so that the second method is judged on its own and not on what the first left.
        reset();
        c().reply(param, kFan);
        EXPECT_EQ(c()->GetFanControlNsmfDataByFanStep(0, 1, 4, u, u + 4), 0) << param;
        EXPECT_TRUE(untouched()) << param;
    }
    reset();
    // A list longer than the step count is accepted and cut: of five temperatures the first four
    // are taken and the 5 is dropped, so u[4] holds 6, the first fan value.
    c().reply({{"result", 1}, {"templist", {1, 2, 3, 4, 5}}, {"fdrpmlist", {6, 7, 8, 9}}}, kFan);
    EXPECT_EQ(c()->GetFanControlFanDataByFanStep(0, 4, u, u + 4), 1);
    EXPECT_EQ(std::vector<unsigned>(u, u + 8), (std::vector<unsigned>{1, 2, 3, 4, 6, 7, 8, 9}));

    // Members that a reply leaves out.
    int mode = 7, version = 7, step = 7, modes = 7, manual = 7;
    c().reply({{"result", 1}}, kFan);
    EXPECT_EQ(c()->GetFanControlFanMode(&mode), 1);
    // A missing mode becomes -1 while the call still gives 1, so the caller has to look at the
    // output as well as the result.
    EXPECT_EQ(mode, -1);
    c().reply({{"result", 1}}, kFan);
    EXPECT_EQ(c()->GetFanControlCapability(&version, &step, &modes, &manual), 1);
    // Only the first of the four defaults to -1; the other three default to 0.
    EXPECT_EQ(std::vector<int>({version, step, modes, manual}), (std::vector<int>{-1, 0, 0, 0}));
}

// GetFunctionSupport alone returns the result as it came and takes
// "support" whatever the result; the others narrow to 1 or 0.
TEST_F(FanClient, FunctionSupportKeepsItsResultAndSupport) {
    bool s = false;
    c().reply({{"result", 0}, {"support", true}}, kFan);
    EXPECT_EQ(c()->GetFunctionSupport(5, &s), 0);
    // The output is filled although the call gave 0, which the other getters do not do.
    EXPECT_TRUE(s);
    c().reply({{"result", -2}}, kFan);
    EXPECT_EQ(c()->GetFunctionSupport(5, &s), -2);
    // This reply has no "support", so the true from the call before must still stand.
    EXPECT_TRUE(s);
    // A raw reply with "exception" and no "param" at all; it gives 0 like an ordinary refusal.
    c().replyText(R"({"exception":"x","msgtype":"response","result":0})");
    EXPECT_EQ(c()->GetFunctionSupport(5, &s), 0);

    // Starts true while the replies carry false, so taking "support" from a failed reply would
    // show. Nothing sets it back, so the one check after the loop covers all three rounds.
    bool support = true;
    // -1 and -2 come out as 0 here, whereas GetFunctionSupport passed the -2 on.
    for (int result : {0, -1, -2}) {
        c().reply({{"result", result}, {"support", false}}, kFan);
        EXPECT_EQ(c()->GetFanControlFanSupport(0, &support), 0) << result;
        // The same narrowing for a setter, whose reply has nothing but the result.
        c().reply({{"result", result}}, kFan);
        EXPECT_EQ(c()->SetFanControlFanMode(1), 0) << result;
    }
    EXPECT_TRUE(support);
}

}  // namespace
