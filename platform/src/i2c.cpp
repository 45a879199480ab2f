/*
 * Issues one SMBus transaction on an open descriptor, through the i2c library or, on an emulated
 * board, as an I2C_SMBUS ioctl passed to host().
 */
#include "platform/i2c.h"

#include <linux/i2c-dev.h>

#include <cerrno>

extern "C" {
#include <i2c/smbus.h>
}

#include "platform/host.h"

namespace platform {

int smbusAccess(int fd, char readWrite, uint8_t command, int size, i2c_smbus_data* data) {
    if (!emulated()) return ::i2c_smbus_access(fd, readWrite, command, size, data);
    i2c_smbus_ioctl_data args{};
    args.read_write = static_cast<uint8_t>(readWrite);
    args.command = command;
    args.size = static_cast<uint32_t>(size);
    args.data = data;
    int rc = host().ioctl(fd, I2C_SMBUS, &args);
    // Same convention as the library call: a negative errno.
    return rc == -1 ? -errno : rc;
}

}  // namespace platform
