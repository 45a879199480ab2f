// Command-based transfer: plain I2C messages when the adapter has them,
// SMBus byte and word transactions otherwise.
#include "i2c/i2c_access.h"

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>
#include <cstring>

#include "config/log.h"
#include "i2c/smbus.h"
#include "platform/files.h"
#include "platform/host.h"

namespace boardio {
namespace {

// The adapter must offer all of these; I2cAccess compares the whole mask, so one missing function
// is enough to refuse the SMBus path.
constexpr unsigned long kSmbusNeeded = I2C_FUNC_SMBUS_QUICK | I2C_FUNC_SMBUS_READ_BYTE | I2C_FUNC_SMBUS_WRITE_BYTE |
                                       I2C_FUNC_SMBUS_READ_BYTE_DATA | I2C_FUNC_SMBUS_WRITE_BYTE_DATA |
                                       I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_WRITE_WORD_DATA;

// Counts carry one extra: below 2 means no byte.
unsigned int bytesOf(unsigned int count) { return count < 2 ? 0 : count - 1; }

// Together with low, splits a 16-bit register address: 0x1234 gives 0x12 and 0x34. Higher bits are
// dropped, so an address counted past 0xffff goes on from 0.
uint8_t high(unsigned int reg) { return static_cast<uint8_t>((reg >> 8) & 0xff); }
uint8_t low(unsigned int reg) { return static_cast<uint8_t>(reg & 0xff); }

// Sends one transaction per data byte and raises the register address each time. When one fails,
// the bytes before it have already been written to the device.
int smbusWrite(int fd, unsigned int commandCount, unsigned int reg, const unsigned char* data, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i, ++reg) {
        int rc = 0;
        // SMBus sends the low byte of a word first, so the low register byte goes in the low half.
        // Register 0x1234 with data 0xAB becomes command 0x12 and word 0xAB34, on the wire 0x12,
        // 0x34, 0xAB.
        if (commandCount == 2) {
            // The device sees register high, register low, data byte.
            rc = smbus::writeWordData(fd, high(reg), static_cast<uint16_t>(low(reg) + data[i] * 256));
        } else if (commandCount == 1) {
            rc = smbus::writeByteData(fd, low(reg), data[i]);
        }
        if (rc < 0) {
            Log_Error(I2C_LOG_TAG, "i2c writing failed: %s", std::strerror(-rc));
            return 0;
        }
    }
    return 1;
}

// Reads byte by byte like smbusWrite. No bytes asked for gives 0, the same as a failed transfer,
// and a failure part way leaves the earlier bytes in out.
int smbusRead(int fd, unsigned int commandCount, unsigned int reg, unsigned char* out, unsigned int count) {
    if (count == 0) return 0;
    for (unsigned int i = 0; i < count; ++i, ++reg) {
        if (commandCount == 2) {
            // Set the register pointer, then take one byte from it.
            int rc = smbus::writeByteData(fd, high(reg), low(reg));
            if (rc < 0) {
                Log_Error(I2C_LOG_TAG, "i2c writing Cmd for reading failed: %s", std::strerror(-rc));
                return 0;
            }
            // Carries no register address: the device answers from the pointer set by the write
            // just before, so the two must stay together and in this order.
            rc = smbus::readByte(fd);
            if (rc < 0) {
                Log_Error(I2C_LOG_TAG, "i2c reading failed: %s", std::strerror(-rc));
                return 0;
            }
            out[i] = static_cast<unsigned char>(rc);
        } else if (commandCount == 1) {
            int rc = smbus::readByteData(fd, low(reg));
            if (rc < 0) {
                Log_Error(I2C_LOG_TAG, "i2c reading failed: %s", std::strerror(-rc));
                return 0;
            }
            out[i] = static_cast<unsigned char>(rc);
        }
    }
    // Nothing is stored behind the bytes read: the buffer may hold no more.
    return 1;
}

}  // namespace

// On the SMBus path a call either writes or reads: any data left after the command bytes makes it
// a write, and readBuffer is not touched. There -1 means the bus, adapter or arguments were
// refused before any transfer, 0 a failed transfer or nothing to read, and 1 success. With plain
// I2C the result is that of I2cAccessRaw.
int I2cAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
              unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer) {
    Log_Debug(I2C_LOG_TAG, "I2cAccess() Id:0x%02x, LclAddr:0x%02x, WriteBCnt:0x%02x, ReadBCnt:0x%02x",
              static_cast<unsigned>(bus), address, writeCount, readCount);
    if (bus > kI2cMaxBus) return -1;
    platform::UniqueFd fd(i2cdev::openBus(bus));
    if (!fd.valid()) {
        Log_Error(I2C_LOG_TAG, "I2cAccess() Unrecognised i2c device %d, errno:%d ", bus, errno);
        return -1;
    }
    // Forced: an address a kernel driver owns is taken all the same.
    if (i2cdev::setAddress(fd.get(), address, true) < 0) {
        Log_Error(I2C_LOG_TAG, "I2cAccess() Cannot set i2c slave address, errno:%d ", errno);
        return -1;
    }
    unsigned long funcs = 0;
    if (platform::host().ioctl(fd.get(), I2C_FUNCS, &funcs) < 0) {
        Log_Error(I2C_LOG_TAG, "I2cAccess() Unrecognised i2c funcs, errno:%d\n ", errno);
        return -1;
    }

    if (funcs & I2C_FUNC_I2C) {
        // I2cAccessRaw is given the bus number, not this descriptor, so the descriptor is closed
        // first.
        fd.reset();
        // Takes off the extra one. A count of 0 stays 0, since 0 - 1 would wrap to a huge unsigned
        // number.
        unsigned int w = writeCount ? writeCount - 1 : 0;
        unsigned int r = readCount ? readCount - 1 : 0;
        return I2cAccessRaw(bus, address, w, writeBuffer, r, readBuffer);
    }
    if ((funcs & kSmbusNeeded) != kSmbusNeeded) {
        Log_Error(I2C_LOG_TAG, "I2cAccess() adapter lacks the SMBus byte and word functions, funcs:0x%lx", funcs);
        return -1;
    }

    unsigned int reg = 0;
    unsigned int removed = 0;
    const unsigned char* data = writeBuffer;
    if (commandCount == 1 || commandCount == 2) {
        // The command bytes lie within the bytes the write count declares.
        if (!writeBuffer || bytesOf(writeCount) < commandCount) {
            Log_Error(I2C_LOG_TAG, "I2cAccess() write count 0x%02x holds no %u command bytes", writeCount, commandCount);
            return -1;
        }
        removed = commandCount;
        // Two command bytes are high byte first: 0x12, 0x34 give register 0x1234.
        reg = commandCount == 2 ? (writeBuffer[0] << 8) | writeBuffer[1] : writeBuffer[0];
        data = writeBuffer + removed;
    }
    unsigned int remaining = writeCount < removed ? 0 : writeCount - removed;
    // The extra one is still in remaining. With two command bytes, a write count of 3 leaves 1, so
    // no data and a read follows; a write count of 4 leaves 2, so one data byte is written.
    unsigned int toWrite = bytesOf(remaining);
    if (toWrite > 0) return smbusWrite(fd.get(), commandCount, reg, data, toWrite);
    return smbusRead(fd.get(), commandCount, reg, readBuffer, bytesOf(readCount));
}

}  // namespace boardio
