// Placeholder: these exports fail until the I2C family replaces this file.
// Each runs I2cGetBusCap / I2cProbeDevice / I2cAccess / I2cAccessRaw under CMutex named after the export.
#include "core/exports_common.h"

BOARDIO_API int I2CGetBusCap(int, unsigned int*) { return 0; }
BOARDIO_API int I2CProbeDevice(int, unsigned int) { return 0; }
BOARDIO_API int I2CAccessI2c(int, unsigned int, unsigned int, unsigned char*, unsigned int, unsigned int,
                             unsigned char*) {
    return 0;
}
BOARDIO_API int I2CAccessRawI2c(int, unsigned int, unsigned int, unsigned char*, unsigned int, unsigned char*) {
    return 0;
}
