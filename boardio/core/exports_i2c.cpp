// I2C exports: the I2C functions under a board lock named after the export;
// no controller needed.
#include "core/cmutex.h"
#include "core/exports_common.h"
#include "i2c/i2c_access.h"

using namespace boardio;

BOARDIO_API int I2CGetBusCap(int bus, unsigned int* maxLength) {
    if (anyNull(maxLength)) return -1;
    CMutex lock("I2CGetBusCap");
    return lock.ExecuteWith2Param(bus, maxLength, &I2cGetBusCap);
}

BOARDIO_API int I2CProbeDevice(int bus, unsigned int address) {
    CMutex lock("I2CProbeDevice");
    return lock.ExecuteWith2Param(bus, address, &I2cProbeDevice);
}

BOARDIO_API int I2CAccessI2c(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                             unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer) {
    // Counts carry one extra; a buffer for bytes that are to move must exist.
    if ((writeCount > 1 && !writeBuffer) || (readCount > 1 && !readBuffer)) return -1;
    CMutex lock("I2CAccessI2c");
    return lock.ExecuteWith7Param(bus, address, writeCount, writeBuffer, commandCount, readCount, readBuffer,
                                  &I2cAccess);
}

BOARDIO_API int I2CAccessRawI2c(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                                unsigned int readCount, unsigned char* readBuffer) {
    if ((writeCount > 0 && !writeBuffer) || (readCount > 0 && !readBuffer)) return -1;
    CMutex lock("I2CAccessRawI2c");
    return lock.ExecuteWith6Param(bus, address, writeCount, writeBuffer, readCount, readBuffer, &I2cAccessRaw);
}
