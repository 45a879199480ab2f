// Opening a bus's i2c-dev node and selecting the device address.
#include <fcntl.h>
#include <linux/i2c-dev.h>

#include <cstdint>
#include <cstdio>

#include "i2c/i2c_access.h"
#include "platform/host.h"

namespace boardio::i2cdev {

int openBus(int bus) {
    char name[20];
    std::snprintf(name, sizeof name, "/dev/i2c/%d", bus);
    int fd = platform::host().open(name, O_RDWR | O_CLOEXEC);
    if (fd >= 0) return fd;
    std::snprintf(name, sizeof name, "/dev/i2c-%d", bus);
    return platform::host().open(name, O_RDWR | O_CLOEXEC);
}

int setAddress(int fd, unsigned int address, bool force) {
    // The address travels as the ioctl's argument value.
    void* arg = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    return platform::host().ioctl(fd, force ? I2C_SLAVE_FORCE : I2C_SLAVE, arg);
}

}  // namespace boardio::i2cdev
