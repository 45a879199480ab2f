// Raw write-then-read transfer in one I2C_RDWR request.
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>

#include "config/log.h"
#include "i2c/i2c_access.h"
#include "platform/files.h"
#include "platform/host.h"

namespace boardio {

// Lengths are narrowed to 16 bits here without a check, so the caller must bound both counts
// first: 65536 would become 0. Both messages go to the kernel in a single request, so the read
// follows the write with a repeated start and no stop between them. That keeps a register number
// written first in force for the read.
int i2c_access(int fd, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
               unsigned int readCount, unsigned char* readBuffer) {
    i2c_msg msgs[2] = {};
    msgs[0].addr = static_cast<__u16>(address);
    msgs[0].flags = 0;
    msgs[0].len = static_cast<__u16>(writeCount);
    msgs[0].buf = writeBuffer;
    unsigned int nmsgs = 1;
    if (readCount != 0) {
        msgs[1].addr = static_cast<__u16>(address);
        msgs[1].flags = I2C_M_RD;
        msgs[1].len = static_cast<__u16>(readCount);
        msgs[1].buf = readBuffer;
        nmsgs = 2;
    }
    i2c_rdwr_ioctl_data request{msgs, nmsgs};
    return platform::host().ioctl(fd, I2C_RDWR, &request);
}

int I2cAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                 unsigned int readCount, unsigned char* readBuffer) {
    Log_Debug(I2C_LOG_TAG, "I2cAccessRaw() Id:0x%02x, LclAddr:0x%02x, WriteBCnt:0x%02x, ReadBCnt:0x%02x",
              static_cast<unsigned>(bus), address, writeCount, readCount);
    if (bus > kI2cMaxBus) return -1;
    // A message length is 16 bits: a longer transfer would be cut short
    // without anyone noticing, so it is refused.
    if (writeCount > kI2cMaxMessageLength || readCount > kI2cMaxMessageLength) {
        Log_Error(I2C_LOG_TAG, "I2cAccessRaw() byte count too large, WriteBCnt:%u, ReadBCnt:%u", writeCount, readCount);
        return -1;
    }
    for (unsigned int i = 0; i < writeCount; ++i) Log_Debug(I2C_LOG_TAG, "pWBuffer[%d]:0x%02x", i, writeBuffer[i]);

    // The descriptor belongs to this object, so each return below closes the node.
    platform::UniqueFd fd(i2cdev::openBus(bus));
    if (!fd.valid()) {
        Log_Error(I2C_LOG_TAG, "I2cAccessRaw() Unrecognised i2c device %d, errno:%d ", bus, errno);
        return -1;
    }
    // The messages carry the address themselves, so this call serves as a check: without force the
    // kernel refuses an address that one of its drivers has claimed, which I2C_RDWR alone would
    // not do.
    if (i2cdev::setAddress(fd.get(), address, false) < 0) {
        Log_Error(I2C_LOG_TAG, "I2cAccessRaw() Cannot set i2c slave address, errno:%d ", errno);
        return -1;
    }
    // The kernel reports messages, not bytes. With a read, a result of 1 means that only the write
    // went through, which counts as failure.
    const int expected = readCount != 0 ? 2 : 1;
    int sent = i2c_access(fd.get(), address, writeCount, writeBuffer, readCount, readBuffer);
    if (sent < 0) {
        Log_Error(I2C_LOG_TAG, "I2cAccessRaw() transaction failed, errno:%d ", errno);
        return 0;
    }
    if (sent < expected) {
        Log_Error(I2C_LOG_TAG, "not all i2c message were sent, nmsgs_sent:%d, nmsgs:%d", sent, expected);
        return 0;
    }
    return 1;
}

}  // namespace boardio
