/*
 * Wraps single SMBus transactions on an open descriptor whose address the caller has already set.
 * Reads return the byte itself or the negative error, and writes pass on the result of the call.
 */
#include "i2c/smbus.h"

#include <linux/i2c.h>

#include "platform/i2c.h"

namespace boardio::smbus {

// The byte is unsigned, so 0xff comes back as 255 and can't be confused with a negative error.
int32_t readByte(int fd) {
    i2c_smbus_data data{};
    int rc = platform::smbusAccess(fd, I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, &data);
    return rc < 0 ? rc : data.byte;
}

// A send-byte has no data part: the value travels in the command position, hence the null block.
int32_t writeByte(int fd, uint8_t value) {
    return platform::smbusAccess(fd, I2C_SMBUS_WRITE, value, I2C_SMBUS_BYTE, nullptr);
}

int32_t readByteData(int fd, uint8_t command) {
    i2c_smbus_data data{};
    int rc = platform::smbusAccess(fd, I2C_SMBUS_READ, command, I2C_SMBUS_BYTE_DATA, &data);
    return rc < 0 ? rc : data.byte;
}

int32_t writeByteData(int fd, uint8_t command, uint8_t value) {
    i2c_smbus_data data{};
    data.byte = value;
    return platform::smbusAccess(fd, I2C_SMBUS_WRITE, command, I2C_SMBUS_BYTE_DATA, &data);
}

int32_t writeWordData(int fd, uint8_t command, uint16_t value) {
    i2c_smbus_data data{};
    data.word = value;
    return platform::smbusAccess(fd, I2C_SMBUS_WRITE, command, I2C_SMBUS_WORD_DATA, &data);
}

}  // namespace boardio::smbus
