// The JSON rules both sides of the bridge follow.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "boardlink/protocol.h"

namespace {

using namespace boardlink::protocol;

// Compares whole strings, so member order and spacing are both pinned. The members are given as
// method, func, freq, duration and come out sorted by key, at the top level as well as inside
// "param".
TEST(BridgeProtocol, MessagesAreCompactWithOrderedMembers) {
    EXPECT_EQ(dump(request("beep", Json{{"method", "set"}, {"func", "beep"}, {"freq", 2000u}, {"duration", 100u}}, 7)),
              R"({"msgtype":"request","param":{"duration":100,"freq":2000,"func":"beep","method":"set"},"trans_id":7,"type":"beep"})");
    EXPECT_EQ(dump(registrationReply(1)), R"({"msgtype":"response","param":{"result":1},"type":"bridge"})");
    // The largest 32-bit id has to stay unsigned on its way into the text; through a signed int it
    // would be written as -1.
    EXPECT_EQ(dump(disposeMessage(4294967295u)), R"({"dispose":"","trans_id":4294967295})");
    // Characters outside ASCII are written as raw UTF-8.
    EXPECT_EQ(dump(Json{{"value", "Gr\xc3\xbc\xc3\x9f"}}), "{\"value\":\"Gr\xc3\xbc\xc3\x9f\"}");
}

TEST(BridgeProtocol, BadBytesFailStrictWritingAndAreReplacedOtherwise) {
    // The byte 0xff occurs in no valid UTF-8, and the escape ends before "v" because that is not a
    // hex digit.
    Json reply{{"value", "Bri\xffvanta"}};
    EXPECT_THROW(dump(reply), Json::type_error);
    // The single bad byte becomes the three bytes of U+FFFD; the text around it is kept.
    EXPECT_EQ(dumpReplacing(reply), "{\"value\":\"Bri\xef\xbf\xbdvanta\"}");
}

TEST(BridgeProtocol, ParsingIsStrict) {
    // In turn: text after the value, both comment styles, a trailing comma, empty input and a
    // string that is not UTF-8.
    for (const char* text : {"{} x", "{\"a\":1} // note", "/* c */ {}", "{\"a\":1,}", "", "\"\xff\""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parse(text), Json::parse_error);
    }
    EXPECT_EQ(parse(" {\"a\":1} \n"), (Json{{"a", 1}}));
}

TEST(BridgeProtocol, NumbersOnlyFromJsonNumbers) {
    EXPECT_EQ(number<uint32_t>(Json(4294967295u)), 4294967295u);
    EXPECT_EQ(number<int32_t>(Json(-2147483648)), -2147483648);
    // An integer wider than the field is refused, never wrapped.
    for (const Json& wide : {Json(-1), Json(4294967296u), Json(4294967316u)}) EXPECT_THROW(number<uint32_t>(wide), Json::out_of_range);
    // One past each end of int32_t; wrapped, they would turn into -2147483648 and 2147483647.
    for (const Json& wide : {Json(2147483648u), Json(-2147483649)}) EXPECT_THROW(number<int32_t>(wide), Json::out_of_range);
    // Fractions are cut toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(number<int32_t>(Json(2.9)), 2);
    EXPECT_EQ(number<int32_t>(Json(-2.9)), -2);
    EXPECT_FLOAT_EQ(number<float>(Json(1.5)), 1.5f);
    EXPECT_FLOAT_EQ(number<float>(Json(3)), 3.0f);
    for (const Json& notANumber : {Json(true), Json("5"), Json(nullptr), Json::array({1}), Json::object()}) {
        SCOPED_TRACE(notANumber.dump());
        EXPECT_THROW(number<uint32_t>(notANumber), Json::type_error);
        EXPECT_THROW(number<float>(notANumber), Json::type_error);
    }
    // A fraction that does not fit has no conversion.
    EXPECT_THROW(number<uint32_t>(Json(-1.5)), Json::out_of_range);
    EXPECT_THROW(number<uint32_t>(Json(1e300)), Json::out_of_range);
    // 1e300 is finite as a double but far beyond the largest float, about 3.4e38.
    EXPECT_THROW(number<float>(Json(1e300)), Json::out_of_range);
    EXPECT_EQ(numberOr0<uint32_t>(Json{{"a", 3}}, "b"), 0u);
    EXPECT_EQ(stringOrEmpty(Json{{"a", 3}}, "b"), "");
    // Only an absent member gives the empty string; one of the wrong kind still throws.
    EXPECT_THROW(stringOrEmpty(Json{{"a", 3}}, "a"), Json::type_error);
}

TEST(BridgeProtocol, ReplyMembers) {
    // Starts at a value none of the replies carry, so the checks below prove the output was
    // written.
    int result = 9;
    uint32_t id = 9;
    EXPECT_TRUE(replyResult(parse(R"({"param":{"result":-4}})"), &result));
    EXPECT_EQ(result, -4);
    for (const char* text : {"null", R"({"trans_id":3})", R"({"param":{}})", R"({"param":{"result":true}})",
                             R"({"param":[1]})", R"({"result":1})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(replyResult(parse(text), &result));
    }
    EXPECT_TRUE(replyTransId(parse(R"({"trans_id":4294967295})"), &id));
    EXPECT_EQ(id, 4294967295u);
    // Unlike number(), which cuts 2.9 to 2, an id with a fraction is refused, and by returning
    // false rather than throwing.
    for (const char* text : {R"({"trans_id":4294967296})", R"({"trans_id":-1})", R"({"trans_id":1.5})",
                             R"({"trans_id":"1"})", "{}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(replyTransId(parse(text), &id));
    }
    // A result of 0 still counts: the message's shape decides, not whether registration succeeded.
    EXPECT_TRUE(isRegistrationReply(registrationReply(0)));
    EXPECT_FALSE(isRegistrationReply(parse(R"({"msgtype":"response","param":{"result":1},"type":"beep"})")));
    EXPECT_FALSE(isRegistrationReply(parse(R"({"param":{"result":1},"trans_id":1,"type":"bridge"})")));
    Json error = parse(R"({"param":{"result":1}})");
    addError(error, "broken");
    // The added result of 0 sits at the top level while "param" keeps its 1, and replyResult reads
    // only the one in "param".
    EXPECT_EQ(dump(error), R"({"exception":"broken","msgtype":"response","param":{"result":1},"result":0})");
}

TEST(BridgeProtocol, BoardStringNames) {
    EXPECT_STREQ(boardStringName(1), "manufacturer");
    EXPECT_STREQ(boardStringName(7), "platformtype");
    EXPECT_EQ(boardStringName(0), nullptr);
    EXPECT_EQ(boardStringName(8), nullptr);
    for (int id = 1; id <= 7; ++id) EXPECT_EQ(boardStringId(boardStringName(id)), id);
    // Lookup is case-sensitive, and 0 can mean "unknown" because ids start at 1.
    EXPECT_EQ(boardStringId("Manufacturer"), 0);
}

}  // namespace
