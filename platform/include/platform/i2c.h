// SMBus transactions on an i2c-dev descriptor.
//
// On a board this is libi2c's i2c_smbus_access (the I2C_SMBUS ioctl); on the
// emulated board the same request goes to the board's i2c-dev model through
// platform::host().ioctl. The other i2c-dev requests (I2C_SLAVE,
// I2C_SLAVE_FORCE, I2C_FUNCS, I2C_RDWR) go through host().ioctl directly.
#pragma once

#include <linux/i2c.h>

#include <cstdint>

namespace platform {

// One SMBus transaction (readWrite I2C_SMBUS_READ/WRITE, size
// I2C_SMBUS_QUICK ... I2C_SMBUS_I2C_BLOCK_DATA). 0 on success, -errno on
// failure, as libi2c answers.
int smbusAccess(int fd, char readWrite, uint8_t command, int size, i2c_smbus_data* data);

}  // namespace platform
