#include "i2c/i2c_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_log_reader.h"
#include "boardio/boardio.h"
#include "emu/i2c_bus.h"

namespace {

using emu::testing::BoardTest;
using Log = std::vector<std::string>;
namespace bt = boardio::testing;

// The "kyb" board: bus 0 is the chipset SMBus (no plain I2C) with a device
// at 0x2e and the SPD EEPROM at 0x50 bound to its driver; bus 1 does plain
// I2C with an EEPROM (16-bit registers) at 0x50 and a device at 0x20.
class I2cAccess : public BoardTest {
protected:
    std::string profile() const override { return "kyb"; }
    void SetUp() override {
        BoardTest::SetUp();
        bt::freshLibraryState();
    }
    Log wire(int bus) const { return emu::i2c::transactions(board(), bus); }
    void clearWire() const {
        emu::i2c::clearTransactions(board(), 0);
        emu::i2c::clearTransactions(board(), 1);
    }
};

TEST_F(I2cAccess, BusNumbersOutOfRangeOrWithoutNode) {
    unsigned int len = 7;
    uint8_t w[4] = {1, 2, 3, 4}, r[4] = {};
    EXPECT_EQ(boardio::I2cGetBusCap(65536, &len), -1);
    EXPECT_EQ(boardio::I2cProbeDevice(65536, 0x2e), -1);
    EXPECT_EQ(boardio::I2cAccess(65536, 0x2e, 2, w, 1, 2, r), -1);
    EXPECT_EQ(boardio::I2cAccessRaw(65536, 0x2e, 1, w, 1, r), -1);
    EXPECT_EQ(boardio::I2cGetBusCap(-1, &len), -2);
    EXPECT_EQ(boardio::I2cProbeDevice(-1, 0x2e), -2);
    EXPECT_EQ(boardio::I2cAccess(-1, 0x2e, 2, w, 1, 2, r), -1);
    EXPECT_EQ(boardio::I2cAccessRaw(-1, 0x2e, 1, w, 1, r), -1);
    EXPECT_EQ(len, 7u);
    EXPECT_EQ(
        bt::countContaining(bt::logLines(board()), "[IO/I2C] : I2cGetBusCap() Unrecognised i2c device -1, errno:2 "),
        1);
    EXPECT_TRUE(wire(0).empty());
    EXPECT_TRUE(wire(1).empty());
    // Any existing node answers 512, whatever the adapter.
    EXPECT_EQ(boardio::I2cGetBusCap(0, &len), 1);
    EXPECT_EQ(len, 512u);
    len = 0;
    EXPECT_EQ(boardio::I2cGetBusCap(1, &len), 1);
    EXPECT_EQ(len, 512u);
}

TEST_F(I2cAccess, ProbeAsksForOneByte) {
    EXPECT_EQ(boardio::I2cProbeDevice(0, 0x2e), 1);
    EXPECT_EQ(boardio::I2cProbeDevice(0, 0x33), 0);
    // A kernel driver owns 0x50: the address is not taken.
    EXPECT_EQ(boardio::I2cProbeDevice(0, 0x50), -2);
    EXPECT_EQ(wire(0), (Log{"smbus 0x2e receive_byte -> 0x5a", "smbus 0x33 receive_byte -> nack"}));
    auto lines = bt::logLines(board());
    EXPECT_EQ(bt::countContaining(lines, "[IO/I2C] : I2cProbeDevice reading failed: No such device or address"), 1);
    EXPECT_EQ(bt::countContaining(lines, "[IO/I2C] : I2cProbeDevice Cannot set i2c slave address, errno:16 "), 1);
}

TEST_F(I2cAccess, SmbusOnlyAdapterReadsRegisterByRegister) {
    emu::i2c::setRegisters(board(), 0, 0x2e, 0x10, {0xaa, 0xbb, 0xcc});
    uint8_t w[1] = {0x10};
    uint8_t r[4] = {9, 9, 9, 9};
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 2, w, 1, 3, r), 1);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 4), (std::vector<uint8_t>{0xaa, 0xbb, 9, 9}));
    EXPECT_EQ(wire(0), (Log{"smbus 0x2e read_byte_data 0x10 -> 0xaa", "smbus 0x2e read_byte_data 0x11 -> 0xbb"}));
}

TEST_F(I2cAccess, SmbusOnlyAdapterWritesRegisterByRegisterAndIgnoresTheReadCount) {
    uint8_t w[3] = {0x20, 0x11, 0x22};
    uint8_t r[4] = {9, 9, 9, 9};
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 4, w, 1, 3, r), 1);
    EXPECT_EQ(wire(0), (Log{"smbus 0x2e write_byte_data 0x20 0x11", "smbus 0x2e write_byte_data 0x21 0x22"}));
    EXPECT_EQ(emu::i2c::registers(board(), 0, 0x2e, 0x20, 2), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(r[0], 9);
}

TEST_F(I2cAccess, SmbusOnlyAdapterWithTwoByteRegisters) {
    emu::i2c::addDevice(board(), 0, 0x57, 2);
    uint8_t w[4] = {0x01, 0xff, 0x5a, 0xa5};
    uint8_t r[3] = {};
    EXPECT_EQ(boardio::I2cAccess(0, 0x57, 5, w, 2, 0, r), 1);
    // Register 0x01ff then 0x0200: the carry reaches the high byte.
    EXPECT_EQ(wire(0), (Log{"smbus 0x57 write_word_data 0x01 0x5aff", "smbus 0x57 write_word_data 0x02 0xa500"}));
    EXPECT_EQ(emu::i2c::registers(board(), 0, 0x57, 0x01ff, 2), (std::vector<uint8_t>{0x5a, 0xa5}));
    clearWire();
    // A read buffer of exactly the bytes read: nothing is stored behind them.
    std::vector<uint8_t> two(2, 9);
    EXPECT_EQ(boardio::I2cAccess(0, 0x57, 3, w, 2, 3, two.data()), 1);
    EXPECT_EQ(two, (std::vector<uint8_t>{0x5a, 0xa5}));
    EXPECT_EQ(wire(0), (Log{"smbus 0x57 write_byte_data 0x01 0xff", "smbus 0x57 receive_byte -> 0x5a",
                            "smbus 0x57 write_byte_data 0x02 0x00", "smbus 0x57 receive_byte -> 0xa5"}));
}

TEST_F(I2cAccess, SmbusOnlyAdapterEdgeCounts) {
    uint8_t w[2] = {0x00, 0x01};
    uint8_t r[4] = {9, 9, 9, 9};
    // Nothing to write and nothing to read.
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 2, w, 1, 0, r), 0);
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 2, w, 1, 1, r), 0);
    // Command bytes beyond the write count are never read.
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 1, w, 1, 2, r), -1);
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 2, w, 2, 2, r), -1);
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 0, nullptr, 1, 2, r), -1);
    // Without a command nothing is transferred: a write reports 1, a read
    // stores nothing.
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 3, w, 0, 0, r), 1);
    EXPECT_EQ(boardio::I2cAccess(0, 0x2e, 0, w, 3, 3, r), 1);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 4), (std::vector<uint8_t>{9, 9, 9, 9}));
    EXPECT_TRUE(wire(0).empty());
    // The driver-owned address is taken all the same.
    EXPECT_EQ(boardio::I2cAccess(0, 0x50, 2, w, 1, 2, r), 1);
    EXPECT_EQ(r[0], 0x23);
    // A device that does not answer.
    EXPECT_EQ(boardio::I2cAccess(0, 0x33, 2, w, 1, 2, r), 0);
    EXPECT_EQ(bt::countContaining(bt::logLines(board()), "[IO/I2C] : i2c reading failed: No such device or address"),
              1);
}

TEST_F(I2cAccess, AdapterWithoutTheSmbusFunctionsIsRefused) {
    emu::i2c::addAdapter(board(), 2, emu::i2c::kFuncSmbusReadByte | emu::i2c::kFuncSmbusWriteByte);
    emu::i2c::addDevice(board(), 2, 0x10);
    uint8_t w[1] = {0}, r[2] = {};
    EXPECT_EQ(boardio::I2cAccess(2, 0x10, 2, w, 1, 2, r), -1);
    EXPECT_TRUE(wire(2).empty());
}

TEST_F(I2cAccess, PlainAdapterSendsMessagesWithTheCountsLowered) {
    emu::i2c::setRegisters(board(), 1, 0x20, 0x05, {0x42, 0x43});
    uint8_t w[1] = {0x05};
    uint8_t r[2] = {};
    EXPECT_EQ(boardio::I2cAccess(1, 0x20, 2, w, 1, 3, r), 1);
    EXPECT_EQ(wire(1), (Log{"i2c 0x20 write 05", "i2c 0x20 read 2 -> 42 43"}));
    EXPECT_EQ(r[0], 0x42);
    EXPECT_EQ(r[1], 0x43);
}

TEST_F(I2cAccess, RawTransfers) {
    uint8_t w[3] = {0x00, 0x00, 0x77};
    uint8_t r[2] = {};
    EXPECT_EQ(boardio::I2cAccessRaw(1, 0x50, 3, w, 0, r), 1);
    EXPECT_EQ(boardio::I2cAccessRaw(1, 0x50, 2, w, 2, r), 1);
    EXPECT_EQ(r[0], 0x77);
    EXPECT_EQ(r[1], 'y');
    EXPECT_EQ(wire(1), (Log{"i2c 0x50 write 00 00 77", "i2c 0x50 write 00 00", "i2c 0x50 read 2 -> 77 79"}));
    // The write message goes out even when empty.
    clearWire();
    EXPECT_EQ(boardio::I2cAccessRaw(1, 0x20, 0, w, 0, r), 1);
    EXPECT_EQ(wire(1), (Log{"i2c 0x20 write"}));
    // Nobody at 0x33; an SMBus controller carries no messages.
    EXPECT_EQ(boardio::I2cAccessRaw(1, 0x33, 1, w, 0, r), 0);
    EXPECT_EQ(boardio::I2cAccessRaw(0, 0x2e, 1, w, 1, r), 0);
    // The driver-owned address is not taken.
    EXPECT_EQ(boardio::I2cAccessRaw(0, 0x50, 1, w, 1, r), -1);
    auto lines = bt::logLines(board());
    EXPECT_EQ(bt::countContaining(lines, "[IO/I2C] : I2cAccessRaw() transaction failed, errno:6 "), 1);
    EXPECT_EQ(bt::countContaining(lines, "[IO/I2C] : I2cAccessRaw() transaction failed, errno:95 "), 1);
    EXPECT_EQ(bt::countContaining(lines, "[IO/I2C] : I2cAccessRaw() Cannot set i2c slave address, errno:16 "), 1);
}

TEST_F(I2cAccess, CountsBeyondASixteenBitMessageAreRefused) {
    std::vector<uint8_t> big(65537, 0);
    std::vector<uint8_t> r(65537, 0);
    EXPECT_EQ(boardio::I2cAccessRaw(1, 0x50, 65536, big.data(), 0, r.data()), -1);
    EXPECT_EQ(boardio::I2cAccessRaw(1, 0x50, 1, big.data(), 65536, r.data()), -1);
    // On a plain adapter the counts carry one extra.
    EXPECT_EQ(boardio::I2cAccess(1, 0x50, 65538, big.data(), 2, 0, r.data()), -1);
    EXPECT_TRUE(wire(1).empty());
    // 65535 bytes still fit a message (the bus then refuses it, as a
    // controller limited to shorter messages does).
    EXPECT_EQ(boardio::I2cAccessRaw(1, 0x50, 65535, big.data(), 0, r.data()), 0);
    EXPECT_EQ(bt::countContaining(bt::logLines(board()), "I2cAccessRaw() transaction failed, errno:22 "), 1);
}

TEST_F(I2cAccess, ExportsRunWithoutAController) {
    unsigned int len = 0;
    EXPECT_EQ(I2CGetBusCap(1, &len), 1);
    EXPECT_EQ(len, 512u);
    EXPECT_EQ(I2CGetBusCap(1, nullptr), -1);
    EXPECT_EQ(I2CProbeDevice(0, 0x2e), 1);
    uint8_t w[1] = {0x01};
    uint8_t r[2] = {};
    EXPECT_EQ(I2CAccessI2c(0, 0x2e, 2, w, 1, 2, r), 1);
    EXPECT_EQ(r[0], 0x00);
    EXPECT_EQ(I2CAccessRawI2c(1, 0x20, 1, w, 1, r), 1);
    EXPECT_EQ(I2CAccessI2c(0, 0x2e, 2, w, 1, 2, nullptr), -1);
    EXPECT_EQ(I2CAccessRawI2c(1, 0x20, 1, nullptr, 0, nullptr), -1);
    EXPECT_EQ(wire(0), (Log{"smbus 0x2e receive_byte -> 0x5a", "smbus 0x2e read_byte_data 0x01 -> 0x00"}));
}

}  // namespace
