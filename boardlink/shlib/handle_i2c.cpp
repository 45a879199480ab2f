// I2C.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

int _I2CGetBusCap(void* handle, int bus, unsigned int* maxBlockLength) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.I2CGetBusCap(bus, maxBlockLength); });
}

int _I2CProbeDevice(void* handle, int bus, unsigned int address) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.I2CProbeDevice(bus, address); });
}

// The counts are not held against kMaxI2cWriteCount (1996) or kMaxI2cReadCount (2017) at this
// level; they go on as given, with the bare pointers they describe.
int _I2CAccess(void* handle, int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
               unsigned int commandCount, unsigned int readCount, unsigned char* readBytes) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.I2CAccess(bus, address, writeCount, writeBytes, commandCount, readCount, readBytes);
    });
}

// Has no commandCount, so readCount directly follows writeBytes; an argument list copied from
// _I2CAccess does not fit.
int _I2CAccessRaw(void* handle, int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                  unsigned int readCount, unsigned char* readBytes) {
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.I2CAccessRaw(bus, address, writeCount, writeBytes, readCount, readBytes);
    });
}
