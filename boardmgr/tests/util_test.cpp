/*
 * Checks the text helpers on plain strings, then the DMI readers on an emulated board whose id
 * files the tests write and remove. The readers build on the helpers: both trim what they read
 * before using it.
 */
#include "util/util.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using emu::testing::BoardTest;

TEST(UtilText, TrimsWhiteSpaceAtBothEnds) {
    EXPECT_EQ(UTIL::Trim("  KBS-01A \t\r\n"), "KBS-01A");
    EXPECT_EQ(UTIL::LTrim("\n x "), "x ");
    EXPECT_EQ(UTIL::RTrim(" x \n"), " x");
    EXPECT_EQ(UTIL::Trim(" \n\t "), "");
    EXPECT_EQ(UTIL::Trim("a b"), "a b");
    // The byte 0xE9 lies outside ASCII and has to come through unchanged.
    EXPECT_EQ(UTIL::ToUpper("kbs-01a\xe9"), "KBS-01A\xe9");
}

TEST(UtilText, KeyMatchingIsCaseBlindTrimmedAndBySubstring) {
    struct Case {
        std::string text, key;
        bool match;
    };
    const Case cases[] = {
        {"KBS-01A", "KBS-01A", true},
        {"  kbs-01a rev 2\n", " KBS-01A ", true},
        {"Board KBS-01A-X", "kbs-01a", true},
        {"KBS-01", "KBS-01A", false},
        {"", "KBS-01A", false},
        {"KBS-01A", "", false},
        {"KBS-01A", "  ", false},
        {" \n", " ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UTIL::ContainsCString(c.text, c.key), c.match) << c.text << "/" << c.key;
    EXPECT_TRUE(UTIL::ContainsVectorElm("xx KBS-02B", {"KBS-01A", "kbs-02b"}));
    EXPECT_FALSE(UTIL::ContainsVectorElm("KBS-02B", {}));
    EXPECT_FALSE(UTIL::ContainsVectorElm("", {"KBS-02B"}));
}

TEST_F(BoardTest, ModelNameIsTheTrimmedDmiBoardName) {
    EXPECT_EQ(UTIL::GetModelName(), "");
    board().writeFile("/sys/class/dmi/id/board_name", "  KBE-16A \n");
    EXPECT_EQ(UTIL::GetModelName(), "KBE-16A");
    ASSERT_FALSE(board().toolCalls().empty());
    EXPECT_EQ(board().toolCalls().back(), (std::vector<std::string>{"cat", "/sys/class/dmi/id/board_name"}));
}

TEST_F(BoardTest, KybMiniPcIsKnownByItsBiosVersionPrefix) {
    struct Case {
        const char* version;  // nullptr: no file
        bool kyb;
    };
    // The first five characters after trimming decide. "KYBM" has only four and "KYB-1" contains a
    // hyphen, so both fail the pattern; "kybm1" passes it but fails the exact, case-sensitive
    // comparison with the known prefixes.
    const Case cases[] = {
        {"KYBM1.0.12\n", true}, {"  KYBM1\n", true},   {"kybm1.0.12\n", false}, {"KYBM\n", false},
        {"KYB-1.0\n", false},   {"5.19.1.0\n", false}, {nullptr, false},        {"\n", false},
    };
    for (const auto& c : cases) {
        if (c.version)
            board().writeFile("/sys/class/dmi/id/bios_version", c.version);
        else
            board().remove("/sys/class/dmi/id/bios_version");
        EXPECT_EQ(UTIL::IsKybMiniPcDevice(), c.kyb) << (c.version ? c.version : "(none)");
    }
}

}  // namespace
