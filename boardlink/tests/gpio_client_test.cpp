// TeskPipeClient's GPIO methods over a scripted transport: which ids, masks
// and values are sent, what each request reads, and how the replies map.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board_fixture.h"
#include "board_workdir.h"
#include "scripted_client_test.h"

namespace {

using boardlink::protocol::Json;
using boardlink::testing::ScriptedClient;
namespace protocol = boardlink::protocol;

// Drives the client's GPIO calls against scripted replies and checks both ends of each: the
// request's "param" and the return value with its outputs. A test queues a reply, notes the sent
// count, makes the call, then compares the new request, if there is one, with the exact JSON text.
// Outputs start at 7, a value no scripted reply carries, so an output still at 7 was not written.
constexpr const char* kGpio = "gpio";
// 65536, which is how it appears in the expected requests. The id test tries 65535 and 65537 to
// show that only this exact value passes.
constexpr unsigned int kBank = 0x10000;

class GpioClient : public boardlink::testing::ScriptedClientTest {
protected:
    // The "param" of the last request, compact; "" when nothing was sent
    // since `before`.
    std::string sentSince(size_t before) {
        // The count has to be compared first: after a refused call the last request would still be
        // that of an earlier call.
        if (c().sent() == before) return "";
        return protocol::dump(c().script->lastRequest()->at("param"));
    }
};

TEST_F(GpioClient, IdsOutsideThePinRangesAndTheBankAreNeverSent) {
    // These ids sit just outside the accepted runs 0-23, 48-55 and 64-71, or next to the bank id;
    // the loop below takes both ends of each run.
    for (unsigned int id : {24u, 47u, 56u, 63u, 72u, 65535u, 65537u}) {
        unsigned int d = 7;
        EXPECT_EQ(c()->GPIOGetDirection(id, 1, &d), -1) << id;
        EXPECT_EQ(c()->GPIOGetLevel(id, &d), -1) << id;
        EXPECT_EQ(c()->GPIOSetLevel(id, 1), -1) << id;
        EXPECT_EQ(d, 7u);
    }
    EXPECT_EQ(c().sent(), 0u);
    for (unsigned int id : {0u, 23u, 48u, 55u, 64u, 71u, kBank}) {
        c().reply({{"direction", 1}, {"result", 1}}, kGpio);
        unsigned int d = 7;
        const size_t before = c().sent();
        EXPECT_EQ(c()->GPIOGetDirection(id, 1, &d), 1) << id;
        // Keys are in alphabetical order because the JSON object keeps them sorted, so the whole
        // text can be compared.
        EXPECT_EQ(sentSince(before),
                  R"({"bitmask":1,"func":"direction","id":)" + std::to_string(id) + R"(,"method":"get"})");
        EXPECT_EQ(d, 1u);
    }
}

TEST_F(GpioClient, MaskAndValueRules) {
    struct Case {
        const char* what;
        std::function<int(TeskPipeClient&)> call;
        const char* param;  // nullptr: refused with -1, nothing sent
    };
    unsigned int l = 7;
    // For a single pin, mask 2 is refused while 0 and 1 pass, and a direction must be 0 or 1. With
    // a mask, the bank takes 24 bits: 0xFFFFFF goes out as 16777215, and 0x1000000, which sets bit
    // 24, is refused as mask or as value.
    const Case cases[] = {
        {"level of 5 under mask 2", [&](auto& t) { return t.GPIOGetLevel(5, 2, &l); }, nullptr},
        {"level of 5 under mask 0", [&](auto& t) { return t.GPIOGetLevel(5, 0, &l); },
         R"({"bitmask":0,"func":"level","id":5,"method":"get"})"},
        {"direction 2 of pin 5", [](auto& t) { return t.GPIOSetDirection(5, 1, 2); }, nullptr},
        {"direction 0 of pin 5", [](auto& t) { return t.GPIOSetDirection(5, 1, 0); },
         R"({"bitmask":1,"direction":0,"func":"direction","id":5,"method":"set"})"},
        {"direction 1 of pin 5", [](auto& t) { return t.GPIOSetDirection(5, 1, 1); },
         R"({"bitmask":1,"direction":1,"func":"direction","id":5,"method":"set"})"},
        {"bank levels, all 24", [](auto& t) { return t.GPIOSetLevel(kBank, 0xFFFFFF, 0xFFFFFF); },
         R"({"bitmask":16777215,"func":"level","id":65536,"level":16777215,"method":"set"})"},
        {"bank mask of 25 bits", [](auto& t) { return t.GPIOSetLevel(kBank, 0x1000000, 1); }, nullptr},
        {"bank value of 25 bits", [](auto& t) { return t.GPIOSetLevel(kBank, 1, 0x1000000); }, nullptr},
        {"bank directions of 25 bits", [](auto& t) { return t.GPIOSetDirection(kBank, 1, 0x1000000); }, nullptr},
        // Without a mask only the id is checked.
        {"level 7 of pin 5", [](auto& t) { return t.GPIOSetLevel(5, 7); },
         R"({"func":"level","id":5,"level":7,"method":"set"})"},
        {"bank directions", [](auto& t) { return t.GPIOSetDirection(kBank, 255); },
         R"({"direction":255,"func":"direction","id":65536,"method":"set"})"},
        {"pin 5's capabilities", [](auto& t) {
             unsigned int i = 0, o = 0;
             // Id 1000 lies outside the ranges the other calls accept, yet it is sent: this query
             // leaves the id to the daemon.
             return t.GPIOQueryId(1000, &i, &o);
         },
         R"({"func":"directioncaps","id":1000,"method":"get"})"},
        {"export", [](auto& t) { return t.GPIOExportSysNode(); }, R"({"func":"sysnode","method":"export"})"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c().reply({{"result", 1}}, kGpio);
        const size_t before = c().sent();
        const int r = k.call(*c().client);
        if (!k.param) {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(sentSince(before), "");
            // A refused call leaves its reply queued, and the next case must not start with it.
            c().script->replies.clear();
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(sentSince(before), k.param);
        }
    }
    EXPECT_EQ(l, 0u);  // the read under mask 0 had no "level": 0
}

TEST_F(GpioClient, NullOutputsAreRefusedUnsent) {
    unsigned int v = 7;
    EXPECT_EQ(c()->GPIOGetLevel(5, 1, nullptr), -1);
    EXPECT_EQ(c()->GPIOGetLevel(5, nullptr), -1);
    EXPECT_EQ(c()->GPIOGetDirection(5, 1, nullptr), -1);
    EXPECT_EQ(c()->GPIOGetDirection(5, nullptr), -1);
    // The other pointer is valid here, so one null output is enough for a refusal.
    EXPECT_EQ(c()->GPIOQueryId(5, nullptr, &v), -1);
    EXPECT_EQ(c()->GPIOQueryId(5, &v, nullptr), -1);
    EXPECT_EQ(c().sent(), 0u);
}

// boardlinkd's -1 and -2, a failure and no answer all come back as 0, the
// outputs as they were.
TEST_F(GpioClient, AnythingButOneIsZeroWithOutputsUntouched) {
    for (int result : {-2, -1, 0}) {
        SCOPED_TRACE(result);
        unsigned int l = 7, i = 7, o = 7;
        // The failing reply still carries values of 1, so the sum of 21 below shows that the
        // result decides whether outputs are written; one written output would make it 15.
        c().reply({{"inputs", 1}, {"level", 1}, {"outputs", 1}, {"result", result}}, kGpio);
        EXPECT_EQ(c()->GPIOGetLevel(5, 1, &l), 0);
        c().reply({{"inputs", 1}, {"level", 1}, {"outputs", 1}, {"result", result}}, kGpio);
        EXPECT_EQ(c()->GPIOQueryId(5, &i, &o), 0);
        c().reply({{"result", result}}, kGpio);
        EXPECT_EQ(c()->GPIOSetLevel(5, 1, 1), 0);
        EXPECT_EQ(l + i + o, 21u);
    }
    unsigned int l = 7;
    c().noReply();
    EXPECT_EQ(c()->GPIOGetLevel(5, &l), 0);
    // An output of the wrong kind is no answer either.
    c().reply({{"level", "1"}, {"result", 1}}, kGpio);
    EXPECT_EQ(c()->GPIOGetLevel(5, &l), 0);
    EXPECT_EQ(l, 7u);
    unsigned int i = 7, o = 7;
    // "inputs" is a valid number and only "outputs" is of the wrong kind, yet neither is stored:
    // writing the first alone would give 3 + 7 = 10, not 14.
    c().reply({{"inputs", 3}, {"outputs", true}, {"result", 1}}, kGpio);
    EXPECT_EQ(c()->GPIOQueryId(5, &i, &o), 0);
    EXPECT_EQ(i + o, 14u);
}

}  // namespace
