// The SMBus transactions the I2C functions use, on an i2c-dev descriptor
// whose slave address is set. Each returns what libi2c's helper of the same
// job returns: the byte read or 0 on success, -errno on failure.
#pragma once

#include <cstdint>

namespace boardio::smbus {

int32_t readByte(int fd);  // receive byte
int32_t writeByte(int fd, uint8_t value);
int32_t readByteData(int fd, uint8_t command);
int32_t writeByteData(int fd, uint8_t command, uint8_t value);
int32_t writeWordData(int fd, uint8_t command, uint16_t value);

}  // namespace boardio::smbus
