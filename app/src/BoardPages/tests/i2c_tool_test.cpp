// The I2C tool's rules: inputs, encodings, status words, bus discovery on
// an emulated board.
#include <gtest/gtest.h>

#include "I2cTool.h"
#include "board_fixture.h"
#include "emu/i2c_bus.h"
#include "recording_board.h"

namespace i2c = boardpages::i2c;

namespace {

// Checks the text rules of the I2C tool and its search for a bus. The validators grade raw input
// as a QValidator state, the encoders turn the same input into numbers and bytes, and statusWord
// turns a status code into the text shown to the user. The discovery tests put adapters on the
// emulated board and script the probe answers of a RecordingBoard, so that both the bus found and
// the probes made can be compared.
constexpr auto A = QValidator::Acceptable;
constexpr auto I = QValidator::Invalid;
constexpr auto M = QValidator::Intermediate;

// The cases sit on both sides of the range 0x08 to 0x77. 0x1FFFFFFFF needs more than 32 bits and
// must not be cut down to something that fits. Empty text is Intermediate, while a lone 0x is
// already Invalid.
TEST(I2cInputs, AddressNeedsThePrefixAndTheRange) {
    const std::pair<const char*, QValidator::State> cases[] = {
        {"0x50", A}, {"0X50", A}, {" 0x50 ", A}, {"0x08", A}, {"0x77", A}, {"50", I},
        {"0x07", I}, {"0x78", I}, {"0xZZ", I}, {"0x1FFFFFFFF", I}, {"", M}, {"0x", I}};
    for (auto [text, state] : cases) EXPECT_EQ(i2c::validateAddress(text), state) << text;
}

TEST(I2cInputs, CommandByteCountAndData) {
    EXPECT_EQ(i2c::validateCommand("0"), A);
    EXPECT_EQ(i2c::validateCommand("255"), A);
    EXPECT_EQ(i2c::validateCommand(" 32 "), A) << "blanks around are tolerated";
    EXPECT_EQ(i2c::validateCommand("256"), I);
    EXPECT_EQ(i2c::validateCommand("-1"), I);
    EXPECT_EQ(i2c::validateCommand(""), M);
    EXPECT_EQ(i2c::validateByteCount("1"), A);
    EXPECT_EQ(i2c::validateByteCount("0"), I);
    EXPECT_EQ(i2c::validateByteCount("256"), I);
    EXPECT_EQ(i2c::validateData("1 ff 0x10"), A);
    EXPECT_EQ(i2c::validateData("1\tff\n 0x10  "), A);
    // Pieces are read as hexadecimal, so 100 is 256 and no longer fits a byte, while ff is 255 and
    // does.
    EXPECT_EQ(i2c::validateData("1 100"), I);
    EXPECT_EQ(i2c::validateData("zz"), I);
    EXPECT_EQ(i2c::validateData("   "), A) << "no pieces: nothing to write";
    EXPECT_EQ(i2c::validateData(""), M);
    // The validator classes say the same.
    QString text = "50";
    // QValidator::validate takes both arguments by reference, so text and pos have to be
    // variables.
    int pos = 0;
    EXPECT_EQ(SlaveAddressRangeValidator().validate(text, pos), I);
    text = "100";
    EXPECT_EQ(ContentValidator().validate(text, pos), I);
    // Here the same 100 is decimal and lies within 1 to 255, so the count and the command accept
    // what the data box refused.
    EXPECT_EQ(ByteCntValidator().validate(text, pos), A);
    EXPECT_EQ(CommandOffsetValidator().validate(text, pos), A);
}

TEST(I2cEncoding, AddressBytesAndText) {
    // The address moves up by one bit: 0x50 becomes 0xA0 and 0x77 becomes 0xEE.
    EXPECT_EQ(i2c::encodeAddress("0x50"), 0xA0u);
    EXPECT_EQ(i2c::encodeAddress("0x77"), 0xEEu);
    // Text that gives no number ends as 0, both here and in parseDecimal. For parseDecimal 0 is
    // also a proper result, so bad text has to be caught by the validators first.
    EXPECT_EQ(i2c::encodeAddress("0x1FFFFFFFF"), 0u);
    EXPECT_EQ(i2c::parseDecimal("32"), 32u);
    EXPECT_EQ(i2c::parseDecimal("x"), 0u);
    EXPECT_EQ(i2c::parseData(" 1 ff 0x10 "), (std::vector<uint8_t>{0x01, 0xFF, 0x10}));
    EXPECT_TRUE(i2c::parseData("   ").empty());
    // A blank follows each byte, the last one included.
    EXPECT_EQ(i2c::formatBytes({0x00, 0x7F, 0xA5}), "0x00 0x7F 0xA5 ");
    EXPECT_EQ(i2c::formatBytes({}), "");
}

TEST(I2cEncoding, StatusWords) {
    EXPECT_EQ(i2c::statusWord(0xFFFFFEFF), "Invalid paramter");
    EXPECT_EQ(i2c::statusWord(0xFFFFFBFF), "Device Not Found");
    EXPECT_EQ(i2c::statusWord(0xFFFFFBFE), "Device Timeout");
    // A code without a text of its own is printed as an unsigned decimal: 0xFFFFF0FF is 4294967295
    // - 3840 = 4294963455.
    EXPECT_EQ(i2c::statusWord(0xFFFFF0FF), "API Error, errorcode = 4294963455");
    EXPECT_EQ(i2c::statusWord(7), "API Error, errorcode = 7");
}

const std::string kDesignWare = "Synopsys DesignWare I2C adapter";

class I2cBusDiscovery : public emu::testing::BoardTest {};

TEST_F(I2cBusDiscovery, FirstDesignWareBusWhereTheDeviceAnswersInCaseBlindNameOrder) {
    emu::i2c::addAdapter(board(), 0, emu::i2c::kPlainAdapter, "SMBus I801 adapter");
    emu::i2c::addAdapter(board(), 2, emu::i2c::kPlainAdapter, kDesignWare);
    emu::i2c::addAdapter(board(), 10, emu::i2c::kPlainAdapter, kDesignWare);
    RecordingBoard calls;
    // The answers map a bus number to the status of its probe. Status 0 counts as found, and a bus
    // left out of the map does not answer.
    calls.probeAnswers = {{0, 0}, {2, 0}, {10, 0}};
    EXPECT_EQ(i2c::findBus(calls, 0xA0), std::optional<unsigned>(10)) << "i2c-10 sorts before i2c-2";
    EXPECT_EQ(calls.calls, QStringList{"I2CProbeDevice 10 0xa0"}) << "i2c-0 is no DesignWare bus";
    calls.calls.clear();
    calls.probeAnswers = {{0, 0}, {2, 0}};
    EXPECT_EQ(i2c::findBus(calls, 0xA0), std::optional<unsigned>(2));
    calls.probeAnswers = {{0, 0}};
    EXPECT_EQ(i2c::findBus(calls, 0xA0), std::nullopt);
}

// With no adapter on the board there is no candidate, so not even one probe may be made.
TEST_F(I2cBusDiscovery, NoBusesNoAnswer) {
    RecordingBoard calls;
    EXPECT_EQ(i2c::findBus(calls, 0xA0), std::nullopt);
    EXPECT_TRUE(calls.calls.isEmpty());
}

}  // namespace
