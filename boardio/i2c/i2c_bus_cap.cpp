// Largest transfer of a bus, and probing one address.
#include <cerrno>
#include <cstring>

#include "config/log.h"
#include "i2c/i2c_access.h"
#include "i2c/smbus.h"
#include "platform/files.h"

namespace boardio {

// Opening the node is the only test made. The output is written only after it succeeds, so on -1
// or -2 the caller's value stays as it was.
int I2cGetBusCap(int bus, unsigned int* maxLength) {
    Log_Debug(I2C_LOG_TAG, "I2cGetBusCap() Id:0x%02x", static_cast<unsigned>(bus));
    if (bus > kI2cMaxBus) return -1;
    platform::UniqueFd fd(i2cdev::openBus(bus));
    if (!fd.valid()) {
        Log_Error(I2C_LOG_TAG, "I2cGetBusCap() Unrecognised i2c device %d, errno:%d ", bus, errno);
        return -2;
    }
    // The adapter is not asked: every bus is offered the same length.
    *maxLength = kI2cBusCapLength;
    return 1;
}

int I2cProbeDevice(int bus, unsigned int address) {
    Log_Debug(I2C_LOG_TAG, "I2cProbeDevice() Id:0x%02x, LclAddr:0x%02x", static_cast<unsigned>(bus), address);
    if (bus > kI2cMaxBus) return -1;
    platform::UniqueFd fd(i2cdev::openBus(bus));
    if (!fd.valid()) {
        Log_Error(I2C_LOG_TAG, "I2cProbeDevice Unrecognised i2c device %d, errno:%d ", bus, errno);
        return -2;
    }
    // An address held by a kernel driver is refused here and gives -2, so it isn't mistaken for a
    // silent device, which gives 0.
    if (i2cdev::setAddress(fd.get(), address, false) < 0) {
        Log_Error(I2C_LOG_TAG, "I2cProbeDevice Cannot set i2c slave address, errno:%d ", errno);
        return -2;
    }
    // This is a real one-byte read on the bus whose value is dropped. A device that sends 0 still
    // counts as present, since only a negative result means no answer.
    int rc = smbus::readByte(fd.get());
    if (rc < 0) {
        Log_Error(I2C_LOG_TAG, "I2cProbeDevice reading failed: %s", std::strerror(-rc));
        return 0;
    }
    return 1;
}

}  // namespace boardio
