/*
 * Checks the text side of the firmware setup tool without running it: what parseToolAnswer makes
 * of a method, an option name and raw output, how parseHexValue reads the value text, and the
 * limits of the element that carries a request. The method and the option name together decide
 * which marker the output must hold, so the same text can be Ok for one request and NoMarker for
 * another. Numbers are hexadecimal in value answers but decimal in data answers.
 */
#include <gtest/gtest.h>

#include <new>

#include "fwsetup/execute_element.h"
#include "fwsetup/tool_answer.h"

namespace {

using boardio::parseHexValue;
using boardio::parseToolAnswer;
using boardio::ToolAnswerKind;
using boardio::ToolAnswerStatus;

// A write needs just the word Success somewhere in the output, so a warning line ahead of it does
// no harm. EraseAll prints the marker too, yet an unknown method is refused before its output
// counts.
TEST(ToolAnswer, WritesSucceedOnSuccessAnywhereInAnyLine) {
    struct Case {
        const char* method;
        const char* output;
        ToolAnswerStatus status;
    } cases[] = {
        {"SetOptionData", "warning: slow flash\nOption set: Success (0)\n", ToolAnswerStatus::Ok},
        {"SetOptionData", "Error: option locked\n", ToolAnswerStatus::NoMarker},
        {"SetOptionData", "success\n", ToolAnswerStatus::NoMarker},  // the marker is case-sensitive
        {"setoptiondata", "Success\n", ToolAnswerStatus::Ok},        // the method is not
        {"CheckPassword", "Success", ToolAnswerStatus::Ok},
        {"SETOPTIONDATA", "", ToolAnswerStatus::NoMarker},
        {"EraseAll", "Success\n", ToolAnswerStatus::NoMatchMethod},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseToolAnswer(c.method, "TESKFanMode", c.output).status, c.status) << c.method << c.output;
}

// The first matching line wins: "reading" is skipped, 10 is taken and the later 20 ignored. The
// text stays unconverted here. A read also needs a value, so a bare Success, enough for a write,
// gives NoMarker.
TEST(ToolAnswer, ValueLineGivesTheTextAfterTheFirstColon) {
    auto a = parseToolAnswer("GetOptionData", "TESKFanMode", "reading\nSuccess, Value: 10\nSuccess, Value: 20\n");
    ASSERT_EQ(a.status, ToolAnswerStatus::Ok);
    EXPECT_EQ(a.kind, ToolAnswerKind::Value);
    EXPECT_EQ(a.valueText, "10");
    EXPECT_EQ(parseToolAnswer("GetOptionData", "X", "Success\n").status, ToolAnswerStatus::NoMarker);
}

TEST(ToolAnswer, ValueTextIsHexadecimal) {
    struct Case {
        const char* text;
        // Parsing stops at the first character that is not a hex digit, so "7 8" gives 7 and a
        // trailing carriage return is harmless. Text without digits gives 0, the same as a real
        // zero, and FFFFFFFF wraps to -1 in a 32-bit int.
        int value;
    } cases[] = {{"10", 16}, {"0x1F", 31}, {"1f\r", 31}, {"", 0}, {"zz", 0}, {"0x", 0}, {"FFFFFFFF", -1}, {"7 8", 7}};
    for (const auto& c : cases) EXPECT_EQ(parseHexValue(c.text), c.value) << c.text;
}

TEST(ToolAnswer, AdditionDataLinesGiveBytesInOrder) {
    auto a = parseToolAnswer("GetOptionData", "nsmf_nm", "Success\nAddition Data:\n1 2   3\n\t4 5\n");
    ASSERT_EQ(a.status, ToolAnswerStatus::Ok);
    EXPECT_EQ(a.kind, ToolAnswerKind::Data);
    EXPECT_EQ(a.bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // Low eight bits of each number; a second marker line is not data.
    a = parseToolAnswer("GetOptionData", "Nolv_Va", "Addition Data:\n256 -1\nAddition Data:\n7\n");
    // 256 is 0x100, whose low byte is 0, and -1 ends in 0xFF, which is 255. The 7 after the
    // repeated marker is appended to the bytes already read.
    EXPECT_EQ(a.bytes, (std::vector<uint8_t>{0, 255, 7}));
}

TEST(ToolAnswer, DataOptionsNeedTheirOwnMarkerAndCleanNumbers) {
    // "Success" alone is not enough for a preset table.
    EXPECT_EQ(parseToolAnswer("GetOptionData", "NSMF", "Success, Value: 0\n").status, ToolAnswerStatus::NoMarker);
    // One bad token spoils the whole answer, even after good numbers: a letter before a digit, a
    // number beyond int, a hex prefix, and a sign without digits.
    for (const char* bad : {"1 2 x3\n", "1 99999999999\n", "0x10\n", "-\n"})
        EXPECT_EQ(parseToolAnswer("GetOptionData", "NSMF_PF", std::string("Addition Data:\n") + bad).status,
                  ToolAnswerStatus::BadData)
            << bad;
    // Both ends of the int range still parse, so the limit lies just beyond them.
    EXPECT_EQ(parseToolAnswer("GetOptionData", "NSMF_SL", "Addition Data:\n-2147483648 2147483647\n").status,
              ToolAnswerStatus::Ok);
}

TEST(ExcuteElement, SlotsAndLimits) {
    EXPECT_THROW(boardio::ExcuteElement(-1), std::bad_array_new_length);
    boardio::ExcuteElement e;
    EXPECT_EQ(e.size(), 2);
    // Two slots means indexes 0 and 1. Index 2 and null names are refused with 0 rather than
    // stored.
    EXPECT_EQ(e.SetInParam(2, "a", "b"), 0);
    EXPECT_EQ(e.SetInParam(0, nullptr, "b"), 0);
    EXPECT_EQ(e.GetInParam(2), nullptr);
    EXPECT_EQ(e.SetMethod(nullptr), 0);
    // Overlong text is cut and still accepted with 1: 150 characters of name become 100 and 600 of
    // value become 500.
    EXPECT_EQ(e.SetInParam(1, std::string(150, 'n').c_str(), std::string(600, 'v').c_str()), 1);
    EXPECT_EQ(e.GetInParam(1)->name.size(), 100u);
    EXPECT_EQ(e.GetInParam(1)->value.size(), 500u);
    EXPECT_EQ(e.GetOutValue(), 0);
    boardio::ParamsNameValueInit(e.GetInParam(1));
    EXPECT_TRUE(e.GetInParam(1)->name.empty());
}

}  // namespace
