/*
 * Checks how the standard's encoded addresses and commands become the bytes and counts of an I2C
 * transfer. An address loses its read/write bit, a command becomes one or two register bytes, and
 * these lead the write buffer that the access helpers build. Values that fit no encoding give an
 * empty result.
 */
#include <gtest/gtest.h>

#include "eapi/eapi.h"
#include "i2c_encoding.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(I2cEncoding, SevenBitAddresses) {
    EXPECT_EQ(eapi::sevenBitAddress(0xA0), 0x50u);
    EXPECT_EQ(eapi::sevenBitAddress(0xA1), 0x50u);  // the read/write bit
    EXPECT_EQ(eapi::sevenBitAddress(0xA2), 0x51u);
    EXPECT_EQ(eapi::sevenBitAddress(EAPI_I2C_ENC_7BIT_ADDR(0x77)), 0x77u);
    EXPECT_FALSE(eapi::sevenBitAddress(0x100));
    EXPECT_FALSE(eapi::sevenBitAddress(0xFFFFFFFF));
}

TEST(I2cEncoding, Commands) {
    struct Row {
        uint32_t command;
        std::optional<Bytes> bytes;
    };
    const Row rows[] = {
        {0x00, Bytes{0x00}},
        {0x10, Bytes{0x10}},
        {0xFF, Bytes{0xFF}},
        {0x80000110, Bytes{0x01, 0x10}},
        {EAPI_I2C_EXT_CMD(0x12345), Bytes{0x23, 0x45}},
        {0x80000000, Bytes{0x00, 0x00}},
        {0x100, std::nullopt},
        {0x40000010, std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(eapi::commandBytes(r.command), r.bytes) << std::hex << r.command;
}

TEST(I2cEncoding, TransfersCarryCountsPlusOne) {
    // The write buffer holds as many bytes as its count says.
    EXPECT_EQ(eapi::readAccess({0x10}, 3), (eapi::I2cAccess{{0x10, 0}, 2, 1, 4}));
    // Two command bytes make a write count of 3, and two bytes to read make a read count of 3.
    EXPECT_EQ(eapi::readAccess({0x01, 0x10}, 2), (eapi::I2cAccess{{0x01, 0x10, 0}, 3, 2, 3}));
    const uint8_t data[] = {0xDE, 0xAD};
    EXPECT_EQ(eapi::writeAccess({0x10}, data, 2), (eapi::I2cAccess{{0x10, 0xDE, 0xAD, 0}, 4, 1, 0}));
    EXPECT_EQ(eapi::writeAccess({0x01, 0x10}, data, 1), (eapi::I2cAccess{{0x01, 0x10, 0xDE, 0}, 4, 2, 0}));
    EXPECT_EQ(eapi::writeAccess({0x10}, nullptr, 0), (eapi::I2cAccess{{0x10, 0}, 2, 1, 0}));
    EXPECT_EQ(eapi::kMaxI2cBlock, EAPI_I2C_MAX_BLOCK);
}

}  // namespace
