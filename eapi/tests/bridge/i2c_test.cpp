// I2C in the standard's encodings on emulated buses: a controller with
// plain I2C transfers and an SMBus-only one, each with a device of 8-bit
// registers at 0x50 and one of 16-bit registers (an EEPROM) at 0x52.
#include <cstring>

#include "eapi_bridge_support.h"
#include "emu/i2c_bus.h"

namespace {

using namespace eapi_test;
namespace i2c = emu::i2c;

// Bus 9 has to stay free when buses are added here: the probe test uses it as the bus that does
// not exist.
constexpr int kPlainBus = 7;
constexpr int kSmbusBus = 8;

class EapiI2c : public EapiBridgeTest {
protected:
    void SetUp() override {
        EapiBridgeTest::SetUp();
        // Both buses get the same devices and the same contents, so one loop can expect the same
        // bytes from either. The board is filled before startAndInitialize() starts the daemon on
        // it.
        for (auto [bus, funcs] : {std::pair{kPlainBus, i2c::kPlainAdapter}, std::pair{kSmbusBus, i2c::kSmbusOnlyAdapter}}) {
            i2c::addAdapter(board(), bus, funcs);
            i2c::addDevice(board(), bus, 0x50, 1);
            i2c::addDevice(board(), bus, 0x52, 2);
            i2c::setRegisters(board(), bus, 0x50, 0x10, {0x12, 0x34, 0x56});
            i2c::setRegisters(board(), bus, 0x52, 0x0110, {0xAB, 0xCD});
        }
        startAndInitialize();
    }
};

TEST_F(EapiI2c, ProbeFindsTheDeviceByItsEncodedAddress) {
    EXPECT_EQ(EApiI2CProbeDevice(kPlainBus, 0xA0), EAPI_STATUS_SUCCESS);
    // 0xA2 encodes address 0x51, where the fixture puts no device; 0xA0 is 0x50 shifted left past
    // the read/write bit.
    EXPECT_EQ(EApiI2CProbeDevice(kPlainBus, 0xA2), EAPI_STATUS_NOT_FOUND);
    EXPECT_EQ(EApiI2CProbeDevice(9, 0xA0), EAPI_STATUS_NOT_FOUND);  // no such bus
    uint32_t block = 0;
    EXPECT_EQ(EApiI2CGetBusCap(kPlainBus, &block), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(block, EAPI_I2C_MAX_BLOCK);
}

TEST_F(EapiI2c, ReadsAndWritesOnBothKindsOfBus) {
    for (int bus : {kPlainBus, kSmbusBus}) {
        SCOPED_TRACE(bus);
        struct Row {
            uint32_t address, command;
            std::vector<uint8_t> bytes;
        };
        // In 0x80000110 the top bit marks a two-byte command, so the register is 0x0110; 0xA4 is
        // 0x52 shifted left by one.
        for (const Row& r : {Row{0xA0, 0x10, {0x12, 0x34, 0x56}}, Row{0xA4, 0x80000110, {0xAB, 0xCD}}}) {
            uint8_t buffer[4];
            // The filler differs from the seeded bytes. The longest row has three bytes, so
            // buffer[n] still lies inside the four-byte buffer when it is checked for an overrun.
            std::memset(buffer, 0xEE, sizeof buffer);
            const auto n = static_cast<uint32_t>(r.bytes.size());
            EXPECT_EQ(EApiI2CReadTransfer(bus, r.address, r.command, buffer, n, n), EAPI_STATUS_SUCCESS);
            EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + n), r.bytes);
            EXPECT_EQ(buffer[n], 0xEE) << "written past the byte count";
        }

        uint8_t data[] = {0xDE, 0xAD};
        EXPECT_EQ(EApiI2CWriteTransfer(bus, 0xA0, 0x20, data, 2), EAPI_STATUS_SUCCESS);
        // Looking at the device itself keeps a register mistake shared by the read and write paths
        // from cancelling itself out.
        EXPECT_EQ(i2c::registers(board(), bus, 0x50, 0x20, 2), (std::vector<uint8_t>{0xDE, 0xAD}));
        EXPECT_EQ(EApiI2CWriteTransfer(bus, 0xA4, 0x80000120, data, 2), EAPI_STATUS_SUCCESS);
        EXPECT_EQ(i2c::registers(board(), bus, 0x52, 0x0120, 2), (std::vector<uint8_t>{0xDE, 0xAD}));
        uint8_t back[2] = {};
        EXPECT_EQ(EApiI2CReadTransfer(bus, 0xA4, 0x80000120, back, 2, 2), EAPI_STATUS_SUCCESS);
        EXPECT_EQ(back[0], 0xDE);
        EXPECT_EQ(back[1], 0xAD);
    }
}

TEST_F(EapiI2c, ArgumentsTheStandardDoesNotAllowAreNotSent) {
    const int before = requests();
    uint8_t buffer[4] = {};
    EXPECT_EQ(EApiI2CReadTransfer(kPlainBus, 0xA0, 0x10, buffer, 2, 3), EAPI_STATUS_INVALID_PARAMETER);
    // 0x100 does not fit a one-byte command and lacks the bit for a two-byte one; the call before
    // it asks for three bytes into a buffer of two.
    EXPECT_EQ(EApiI2CReadTransfer(kPlainBus, 0xA0, 0x100, buffer, 4, 1), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(EApiI2CReadTransfer(kPlainBus, 0xA0, 0x10, nullptr, 4, 1), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(EApiI2CReadTransfer(kPlainBus, 0x1A0, 0x10, buffer, 4, 1), EAPI_STATUS_INVALID_PARAMETER);
    // The buffer really holds the extra byte, so the size limit alone is the reason for the
    // refusal.
    std::vector<uint8_t> large(EAPI_I2C_MAX_BLOCK + 1);
    EXPECT_EQ(EApiI2CReadTransfer(kPlainBus, 0xA0, 0, large.data(), EAPI_I2C_MAX_BLOCK + 1, EAPI_I2C_MAX_BLOCK + 1),
              EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(EApiI2CWriteTransfer(kPlainBus, 0xA0, 0, large.data(), EAPI_I2C_MAX_BLOCK + 1),
              EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(EApiI2CProbeDevice(70000, 0xA0), EAPI_STATUS_INVALID_PARAMETER);
    // An unchanged request count shows that the refusals came from the library and not from the
    // board.
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(buffer[0], 0);
}

}  // namespace
