// I2C, display backlight, buzzer and board strings.
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

// The result is 0 both when the handle has no manager and when the manager threw; in the first
// case maxBlockLength is not written. __func__ is taken outside the lambda, so a failure is logged
// as _I2CGetBusCap; inside, it would name the lambda's operator().
int _I2CGetBusCap(void* handle, int bus, unsigned int* maxBlockLength) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.I2CGetBusCap(bus, maxBlockLength); });
}

int _I2CProbeDevice(void* handle, int bus, unsigned int address) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.I2CProbeDevice(bus, address); });
}

// Capturing by reference works because forward runs the lambda before it returns, while these
// parameters are still alive. Counts and buffers pass through unchanged; their lengths are not
// checked at this layer.
int _I2CAccess(void* handle, int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
               unsigned int commandWidth, unsigned int readCount, unsigned char* readBytes) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.I2CAccess(bus, address, writeCount, writeBytes, commandWidth, readCount, readBytes);
    });
}

// Same route as _I2CAccess but without commandWidth, so readCount directly follows writeBytes;
// keep the lambda's argument list in step with that.
int _I2CAccessRaw(void* handle, int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                  unsigned int readCount, unsigned char* readBytes) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.I2CAccessRaw(bus, address, writeCount, writeBytes, readCount, readBytes);
    });
}

int _DisplayBackLightGetEnable(void* handle, unsigned int display, unsigned int* enabled) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.DisplayBackLightGetEnable(display, enabled); });
}

int _DisplayBackLightSetEnable(void* handle, unsigned int display, unsigned int enable) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.DisplayBackLightSetEnable(display, enable); });
}

int _DisplayGetBrightness(void* handle, unsigned int display, unsigned int* brightness) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.DisplayGetBrightness(display, brightness); });
}

int _DisplaySetBrightness(void* handle, unsigned int display, unsigned int brightness) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.DisplaySetBrightness(display, brightness); });
}

int _Beep(void* handle, unsigned int frequency, unsigned int duration) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.Beep(frequency, duration); });
}

// length travels as a pointer, so the manager gets the caller's own variable; with a null handle
// both buffer and length stay as they were.
int _HwmBoardStrGetData(void* handle, int stringKind, char* buffer, unsigned int* length) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.HwmBoardStrGetData(stringKind, buffer, length); });
}
