/*
 * Checks BoardStrGetData against attribute files written on an emulated board: which file each
 * kind reads, how the capacity decides the result, and what long, missing or unterminated texts
 * give. The tests look at *length as well as the result, since callers size their buffers by it.
 */
#include "strings/board_strings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board_fixture.h"

namespace {

class BoardStrings : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "ec-gpio"; }
    void setName(const std::string& text) { board().writeFile("/sys/class/dmi/id/board_name", text); }
};

// Each file gets a different text, so a kind reading the wrong attribute shows. "text1" has 5
// characters, and with its zero the length is 6.
TEST_F(BoardStrings, EachKindReadsItsAttributeWithoutAnyChildProcess) {
    const char* files[] = {"board_vendor", "board_name", "board_version", "board_serial", "bios_version"};
    for (int kind = 1; kind <= 5; ++kind)
        board().writeFile(std::string("/sys/class/dmi/id/") + files[kind - 1], "text" + std::to_string(kind) + "\n");
    for (int kind = 1; kind <= 5; ++kind) {
        char buf[64] = {};
        unsigned int len = sizeof buf;
        ASSERT_EQ(boardio::BoardStrGetData(kind, buf, &len), 1) << kind;
        EXPECT_STREQ(buf, ("text" + std::to_string(kind)).c_str());
        EXPECT_EQ(len, 6u);
    }
    EXPECT_TRUE(board().toolCalls().empty());
}

TEST_F(BoardStrings, CapacityDecidesBetweenCopyAndTooSmall) {
    setName("abc\n");
    char buf[8];
    // The fill shows any byte written: after the refusal all eight must still be 'x'.
    std::memset(buf, 'x', sizeof buf);
    unsigned int len = 3;
    EXPECT_EQ(boardio::BoardStrGetData(2, buf, &len), -3);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(8, 'x'));
    // Exactly the needed size is enough: three characters and the zero.
    len = 4;
    EXPECT_EQ(boardio::BoardStrGetData(2, buf, &len), 1);
    EXPECT_EQ(len, 4u);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(BoardStrings, KindsWithoutSourceOrOutOfRange) {
    char buf[16] = {};
    for (int kind : {6, 7}) {
        unsigned int len = sizeof buf;
        EXPECT_EQ(boardio::BoardStrGetData(kind, buf, &len), -2) << kind;
        EXPECT_EQ(len, 0u) << kind;
    }
    // Out of range differs from having no source: the result is 0 and the length stays as passed,
    // where kinds 6 and 7 set it to 0.
    for (int kind : {0, 8, -1}) {
        unsigned int len = sizeof buf;
        EXPECT_EQ(boardio::BoardStrGetData(kind, buf, &len), 0) << kind;
        EXPECT_EQ(len, sizeof buf) << kind;
    }
}

TEST_F(BoardStrings, LongAndMissingAttributes) {
    char buf[256];
    unsigned int len = sizeof buf;
    // Reading stops after 100 of the 150 characters, before the newline, so nothing is stripped
    // and the length is 101.
    setName(std::string(150, 'n') + "\n");
    EXPECT_EQ(boardio::BoardStrGetData(2, buf, &len), 1);
    EXPECT_EQ(len, 101u);
    EXPECT_EQ(std::string(buf), std::string(100, 'n'));

    // A missing file is no error: the call succeeds with an empty text, whose length 1 is the zero
    // alone.
    board().remove("/sys/class/dmi/id/board_name");
    len = sizeof buf;
    EXPECT_EQ(boardio::BoardStrGetData(2, buf, &len), 1);
    EXPECT_EQ(len, 1u);
    EXPECT_STREQ(buf, "");

    // A text without its newline keeps every character.
    setName("ab");
    len = sizeof buf;
    EXPECT_EQ(boardio::BoardStrGetData(2, buf, &len), 1);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(len, 3u);
}

}  // namespace
