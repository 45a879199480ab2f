// Emulated I2C buses behind the i2c-dev nodes "/dev/i2c-N".
//
// An adapter has a functionality mask (what I2C_FUNCS answers: plain I2C
// or SMBus only). Devices on it are register files: a write sets the
// register pointer from its first byte (or first two bytes for a device
// with 16-bit register addresses) and stores the rest from there on; a read
// returns bytes from the pointer on. An address may be owned by a kernel
// driver, so I2C_SLAVE on it fails with EBUSY (I2C_SLAVE_FORCE works).
//
// Every transaction that reaches the wire is appended to the bus's
// transaction log, one line each:
//   "i2c 0x50 write 00 10"            one I2C_RDWR write message
//   "i2c 0x50 read 2 -> ab cd"        one I2C_RDWR read message
//   "smbus 0x50 quick write"
//   "smbus 0x50 receive_byte -> 0xab"
//   "smbus 0x50 send_byte 0x12"
//   "smbus 0x50 read_byte_data 0x10 -> 0xab"
//   "smbus 0x50 write_byte_data 0x10 0xab"
//   "smbus 0x50 read_word_data 0x10 -> 0xabcd"
//   "smbus 0x50 write_word_data 0x10 0xabcd"
// A transaction to an address without a device ends in " -> nack" and fails
// with ENXIO.
//
// State lives in the tree (<root>/.emu/i2c/<bus>/), so every process on the
// board sees the same registers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::i2c {

// I2C_FUNCS answers of the two adapter kinds.
inline constexpr unsigned long kFuncI2c = 0x00000001;
inline constexpr unsigned long kFuncSmbusQuick = 0x00010000;
inline constexpr unsigned long kFuncSmbusReadByte = 0x00020000;
inline constexpr unsigned long kFuncSmbusWriteByte = 0x00040000;
inline constexpr unsigned long kFuncSmbusReadByteData = 0x00080000;
inline constexpr unsigned long kFuncSmbusWriteByteData = 0x00100000;
inline constexpr unsigned long kFuncSmbusReadWordData = 0x00200000;
inline constexpr unsigned long kFuncSmbusWriteWordData = 0x00400000;
inline constexpr unsigned long kFuncSmbusBasic = kFuncSmbusQuick | kFuncSmbusReadByte | kFuncSmbusWriteByte |
                                                 kFuncSmbusReadByteData | kFuncSmbusWriteByteData |
                                                 kFuncSmbusReadWordData | kFuncSmbusWriteWordData;
// A controller that does plain I2C (the kernel emulates SMBus on top).
inline constexpr unsigned long kPlainAdapter = kFuncI2c | kFuncSmbusBasic;
// An SMBus host controller (chipset SMBus): no plain I2C messages.
inline constexpr unsigned long kSmbusOnlyAdapter = kFuncSmbusBasic;

// Adapter "i2c-<bus>" with its node "/dev/i2c-<bus>".
void addAdapter(const Board& board, int bus, unsigned long funcs, const std::string& name = "emulated adapter");
// A register-file device; registerBytes is 1 (8-bit register numbers, 256
// registers) or 2 (16-bit, 65536 registers, an EEPROM). Registers start
// zeroed, then `initial` is stored from register 0 on.
void addDevice(const Board& board, int bus, unsigned address, int registerBytes = 1,
               const std::vector<uint8_t>& initial = {});
// The address is bound to a kernel driver.
void setKernelDriver(const Board& board, int bus, unsigned address, const std::string& driver);

std::vector<uint8_t> registers(const Board& board, int bus, unsigned address, unsigned from, size_t count);
void setRegisters(const Board& board, int bus, unsigned address, unsigned from, const std::vector<uint8_t>& bytes);
// The device's register pointer as the last transaction left it.
unsigned registerPointer(const Board& board, int bus, unsigned address);

std::vector<std::string> transactions(const Board& board, int bus);
void clearTransactions(const Board& board, int bus);

}  // namespace emu::i2c
