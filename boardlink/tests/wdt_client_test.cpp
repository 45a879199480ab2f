// TeskPipeClient's watchdog methods over a scripted transport: the request
// each writes and the value each makes of every kind of answer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_workdir.h"
#include "scripted_client_test.h"

namespace {

using boardlink::protocol::Json;
using boardlink::testing::ScriptedClient;
namespace protocol = boardlink::protocol;

constexpr const char* kWdt = "wdt";

class WdtClient : public boardlink::testing::ScriptedClientTest {};

// One row of the table that EachMethodMapsEveryAnswer runs through: how to call a method, the
// request it must write and how it reports failure.
struct Method {
    const char* name;
    const char* param;  // the request's "param"
    int failure;        // what every answer but result 1 gives
    bool outputs;       // it has outputs
    // Calls the method with outputs set to 77; returns the result and
    // whether an output changed.
    std::function<std::pair<int, bool>(TeskPipeClient&)> call;
};

std::vector<Method> methods() {
    // 77 is none of the values in the scripted replies, so an output that differs from it must
    // have been written.
    auto changed = [](std::initializer_list<int> values) {
        for (int v : values)
            if (v != 77) return true;
        return false;
    };
    return {
        {"GetWatchdogCapability", R"({"func":"capability","method":"get"})", 0, true,
         [=](TeskPipeClient& c) {
             int a = 77, b = 77, d = 77;
             int r = c.GetWatchdogCapability(&a, &b, &d);
             return std::make_pair(r, changed({a, b, d}));
         }},
        {"DisableWatchdogTimer", R"({"func":"disablewdt","method":"set"})", -2, false,
         [](TeskPipeClient& c) { return std::make_pair(c.DisableWatchdogTimer(), false); }},
        {"SetWatchdogTimerValue", R"({"func":"timervalue","method":"set","timer":30})", -2, false,
         [](TeskPipeClient& c) { return std::make_pair(c.SetWatchdogTimerValue(30), false); }},
        {"GetWatchdogTimerValue", R"({"func":"timervalue","method":"get"})", -2, true,
         [=](TeskPipeClient& c) {
             unsigned int t = 77;
             int r = c.GetWatchdogTimerValue(&t);
             return std::make_pair(r, t != 77);
         }},
        {"WDogStart", R"({"clear":20,"delay":10,"func":"wdtstart","method":"set","reset":60,"service":true})", 0, false,
         [](TeskPipeClient& c) { return std::make_pair(c.WDogStart(true, 10, 20, 60), false); }},
        {"WDogStop", R"({"func":"wdtstop","method":"set"})", 0, false,
         [](TeskPipeClient& c) { return std::make_pair(c.WDogStop(), false); }},
        {"WDogClearTimer", R"({"func":"cleartimer","method":"set"})", 0, false,
         [](TeskPipeClient& c) { return std::make_pair(c.WDogClearTimer(), false); }},
        {"WDogGetWdtServiceStatus", R"({"func":"servicestatus","method":"get"})", 0, true,
         [](TeskPipeClient& c) {
             // A bool cannot hold 77. It starts as true because the scripted "status" is false, so
             // a write shows as a flip.
             bool running = true;
             int r = c.WDogGetWdtServiceStatus(&running);
             return std::make_pair(r, !running);
         }},
        {"GetWdtConfigData", R"({"func":"configdata","method":"get"})", 0, true,
         [=](TeskPipeClient& c) {
             int s = 77, d = 77, r = 77, k = 77;
             int result = c.GetWdtConfigData(&s, &d, &r, &k);
             return std::make_pair(result, changed({s, d, r, k}));
         }},
    };
}

// Every method against results 1, 0, -1 and -2, the error reply and no
// reply. The replies of result 1 carry every output member, so a changed
// output shows where one was written.
TEST_F(WdtClient, EachMethodMapsEveryAnswer) {
    // One reply serves all the methods, each of which picks out its own members. Except for
    // "status", the values are 1 to 7 and so differ from the 77 in the outputs.
    const Json full = {{"maxdelay", 1}, {"maxclear", 2},  {"maxreset", 3},  {"timer", 4},    {"status", false},
                       {"switch", 1},   {"delaytime", 5}, {"resettime", 6}, {"cleartime", 7}};
    for (const Method& m : methods()) {
        SCOPED_TRACE(m.name);
        for (int result : {1, 0, -1, -2}) {
            Json param = full;
            param["result"] = result;
            c().reply(param, kWdt);
            // Counted before the call, to show that each call sends exactly one request, with no
            // retry after a bad result.
            const size_t before = c().sent();
            const auto [r, written] = m.call(*c().client);
            ASSERT_EQ(c().sent(), before + 1);
            EXPECT_EQ(protocol::dump(c().script->lastRequest()->at("param")), m.param);
            EXPECT_EQ(c().script->lastRequest()->at("type"), kWdt);
            // An answer of 0 becomes -2 from DisableWatchdogTimer but stays 0 from WDogStop; the
            // answer's own -1 or -2 is not passed on.
            EXPECT_EQ(r, result == 1 ? 1 : m.failure) << "result " << result;
            // The replies with other results carry the same members, so this also shows that
            // outputs are written for result 1 alone.
            EXPECT_EQ(written, result == 1 && m.outputs) << "result " << result;
        }
        // An error reply has its "result" at the top level and no "param", and must count as a
        // failure like the others.
        c().replyText(
            R"({"exception":"[json.exception.type_error.302] type must be boolean","msgtype":"response","result":0})");
        // Not const, unlike the pair in the loop, because std::tie assigns to both again below.
        auto [r, written] = m.call(*c().client);
        EXPECT_EQ(r, m.failure) << "error reply";
        EXPECT_FALSE(written);
        c().noReply();
        std::tie(r, written) = m.call(*c().client);
        EXPECT_EQ(r, m.failure) << "no reply";
        EXPECT_FALSE(written);
    }
}

// A null output gives -1, which differs from the 0 or -2 these methods return for a failed answer.
TEST_F(WdtClient, NullOutputsSendNothing) {
    int i = 0;
    // One null among several outputs is enough to refuse the call; here it is the middle one, in
    // the last check the fourth.
    EXPECT_EQ(c()->GetWatchdogCapability(&i, nullptr, &i), -1);
    EXPECT_EQ(c()->GetWatchdogTimerValue(nullptr), -1);
    EXPECT_EQ(c()->WDogGetWdtServiceStatus(nullptr), -1);
    EXPECT_EQ(c()->GetWdtConfigData(&i, &i, &i, nullptr), -1);
    EXPECT_EQ(c().sent(), 0u);
}

// Members a reply of result 1 leaves out.
TEST_F(WdtClient, MissingMembers) {
    int a = 7, b = 7, d = 7;
    c().reply({{"result", 1}}, kWdt);
    EXPECT_EQ(c()->GetWatchdogCapability(&a, &b, &d), 1);
    // For the capabilities a missing member is written as 0, replacing the 7.
    EXPECT_EQ(std::vector<int>({a, b, d}), (std::vector<int>{0, 0, 0}));

    int s = 7, delay = 7, reset = 7, clear = 7;
    c().reply({{"result", 1}, {"switch", 1}}, kWdt);
    EXPECT_EQ(c()->GetWdtConfigData(&s, &delay, &reset, &clear), 1);
    // The configuration differs: "switch" is written, but the three missing times leave their
    // outputs at 7. A caller must set them beforehand if it wants to rely on them.
    EXPECT_EQ(std::vector<int>({s, delay, reset, clear}), (std::vector<int>{1, 7, 7, 7}));

    unsigned int timer = 7;
    c().reply({{"result", 1}}, kWdt);
    EXPECT_EQ(c()->GetWatchdogTimerValue(&timer), 1);
    // A missing "timer" reads as 0, so 0 with result 1 does not prove that the reply held a timer.
    EXPECT_EQ(timer, 0u);

    bool running = true;
    c().reply({{"result", 1}}, kWdt);
    EXPECT_EQ(c()->WDogGetWdtServiceStatus(&running), 1);
    // A missing "status" reads as not running, and the output is written: it was true before.
    EXPECT_FALSE(running);
}

}  // namespace
