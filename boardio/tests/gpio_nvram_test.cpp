/*
 * Checks how NvramSetGpioData puts the direction and level masks into an EFI variable, and how
 * EfiVars reads one into a bounded buffer. The variable holds one byte for each of eight lines,
 * directions from offset 20 and levels from offset 28, and all other bytes must survive a write. A
 * missing or wrongly sized variable clears isNvramSupport for the rest of the process, while a
 * refused write does not, so the fixture sets the flag again before each test.
 */
#include "efi/gpio_nvram.h"

#include <gtest/gtest.h>
#include <linux/fs.h>

#include <cstring>
#include <optional>
#include <vector>

#include "board_fixture.h"
#include "emu/efivars.h"

namespace {

const std::string kVar = "GpioExpansion-021db5b0-23d8-4b41-9bca-6f0a2a412fff";

class GpioNvram : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "sio-gpio"; }
    void SetUp() override {
        BoardTest::SetUp();
        boardio::isNvramSupport = true;
        original = *emu::efiVariable(board(), kVar);
    }
    std::string variable() const { return emu::efiVariable(board(), kVar).value_or("<missing>"); }
    std::string original;
};

TEST_F(GpioNvram, WritesTheLineBytesAndKeepsEveryOtherByte) {
    // Only bits 0 to 7 count: 0x1FF gives eight ones, and 0x100 gives eight zeros because bit 8 is
    // dropped.
    ASSERT_EQ(boardio::NvramSetGpioData(0x1FF, 0x100), 1);
    std::string expected = original;
    for (int i = 0; i < 8; ++i) {
        expected[20 + i] = 1;
        expected[28 + i] = 0;
    }
    EXPECT_EQ(variable(), expected);

    ASSERT_EQ(boardio::NvramSetGpioData(0x0A, 0xF0), 1);
    // Bit 0 goes into the first byte: 0x0A sets bytes 1 and 3, 0xF0 sets bytes 4 to 7.
    const char dirs[8] = {0, 1, 0, 1, 0, 0, 0, 0}, levels[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    std::string image = variable();
    // The explicit length is needed because the arrays contain zero bytes, which would end a C
    // string.
    EXPECT_EQ(image.substr(20, 8), std::string(dirs, 8));
    EXPECT_EQ(image.substr(28, 8), std::string(levels, 8));
    EXPECT_EQ(image.substr(0, 20), original.substr(0, 20));
    EXPECT_EQ(image.substr(36), original.substr(36));
}

TEST_F(GpioNvram, ImmutableVariableIsWrittenAndImmutableAgain) {
    // An immutable file refuses writes, so the flag has to be lifted for the write and put back
    // afterwards.
    emu::setEfiVariableFlags(board(), kVar, FS_IMMUTABLE_FL);
    ASSERT_EQ(boardio::NvramSetGpioData(0xFF, 0xFF), 1);
    EXPECT_EQ(variable().substr(20, 16), std::string(16, '\x01'));
    EXPECT_EQ(emu::efiVariableFlags(board(), kVar), static_cast<unsigned>(FS_IMMUTABLE_FL));
}

TEST_F(GpioNvram, RefusedWriteGivesZeroRestoresImmutableAndTheNextCallTriesAgain) {
    emu::setEfiVariableFlags(board(), kVar, FS_IMMUTABLE_FL);
    emu::refuseEfiVariableWrites(board(), kVar, EIO);
    EXPECT_EQ(boardio::NvramSetGpioData(0xFF, 0xFF), 0);
    EXPECT_EQ(variable(), original);
    EXPECT_EQ(emu::efiVariableFlags(board(), kVar), static_cast<unsigned>(FS_IMMUTABLE_FL));
    // Support stays on after a refused write, which is what lets the second call succeed.
    EXPECT_TRUE(boardio::isNvramSupport);

    emu::refuseEfiVariableWrites(board(), kVar, 0);
    EXPECT_EQ(boardio::NvramSetGpioData(0xFF, 0xFF), 1);
    EXPECT_EQ(emu::efiVariableFlags(board(), kVar), static_cast<unsigned>(FS_IMMUTABLE_FL));
}

TEST_F(GpioNvram, UnreadableOrWrongSizedVariableTurnsNvramOffForTheProcess) {
    struct Case {
        const char* what;
        std::optional<std::string> image;
    };
    const Case cases[] = {{"300 bytes", std::string(300, '\x07')}, {"missing", std::nullopt}};
    for (const auto& c : cases) {
        // The previous case switched it off.
        boardio::isNvramSupport = true;
        board().remove(std::string(emu::kEfiVarsDir) + "/" + kVar);
        if (c.image) emu::addEfiVariable(board(), kVar, *c.image);
        EXPECT_EQ(boardio::NvramSetGpioData(0xFF, 0xFF), 0) << c.what;
        EXPECT_FALSE(boardio::isNvramSupport) << c.what;
        if (c.image) {
            // A variable of the wrong size must not be written to.
            EXPECT_EQ(variable(), *c.image) << c.what;
        }

        // A good variable later does not bring it back.
        emu::addEfiVariable(board(), kVar, original);
        EXPECT_EQ(boardio::NvramSetGpioData(0xFF, 0xFF), 0) << c.what;
        EXPECT_EQ(variable(), original) << c.what;
    }
}

TEST_F(GpioNvram, ReadCopiesAtMostTheBufferAndReportsTheFullLength) {
    emu::addEfiVariable(board(), kVar, std::string(300, '\x07'));
    boardio::EfiVars vars(boardio::kGpioExpansionGuid, boardio::kGpioExpansionName);
    // One byte more than the 260 passed to GetVar; the last one keeps 0xEE if the read stays
    // within its limit.
    uint8_t buffer[261];
    std::memset(buffer, 0xEE, sizeof buffer);
    size_t got = 0;
    int error = 0;
    ASSERT_TRUE(vars.GetVar(buffer, 260, &got, &error));
    // The length is that of the variable, not of the copy, so a caller can tell that 300 bytes did
    // not fit into 260.
    EXPECT_EQ(got, 300u);
    EXPECT_EQ(buffer[259], 0x07);
    EXPECT_EQ(buffer[260], 0xEE);

    // Too large a buffer is refused before the file is looked at.
    board().remove(std::string(emu::kEfiVarsDir) + "/" + kVar);
    std::vector<uint8_t> big(1025);
    // With the variable gone, EOVERFLOW instead of ENOENT shows that the size is checked first.
    EXPECT_FALSE(vars.GetVar(big.data(), big.size(), &got, &error));
    EXPECT_EQ(error, EOVERFLOW);
    EXPECT_FALSE(vars.GetVar(buffer, 260, &got, &error));
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
