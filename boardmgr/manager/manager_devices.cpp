// I2C, display backlight, buzzer and board strings.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"

using arg_checks::anyNull;

namespace {

// I2CAccess counts are one more than the bytes they move (0 and 1 move none).
bool accessCountFits(unsigned int count) { return count <= TeskCHwIoManager::I2C_MAX_TRANSFER + 1; }
bool accessBufferNeeded(unsigned int count) { return count > 1; }

}  // namespace

int TeskCHwIoManager::I2CGetBusCap(int bus, unsigned int* maxBlockLength) {
    if (!isModelSupported()) return -2;
    if (anyNull(maxBlockLength)) return -1;
    return mAdapter->I2CGetBusCap(bus, maxBlockLength);
}

int TeskCHwIoManager::I2CProbeDevice(int bus, unsigned int address) {
    if (!isModelSupported()) return -2;
    return mAdapter->I2CProbeDevice(bus, address);
}

int TeskCHwIoManager::I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                                unsigned int commandWidth, unsigned int readCount, unsigned char* readBytes) {
    if (!isModelSupported()) return -2;
    // A command of other than one or two bytes would move nothing at all;
    // counts beyond one bus transfer would hold the board lock for as long
    // as their bytes take.
    if (commandWidth != 1 && commandWidth != 2) return -1;
    if (!accessCountFits(writeCount) || !accessCountFits(readCount)) return -1;
    if ((accessBufferNeeded(writeCount) && !writeBytes) || (accessBufferNeeded(readCount) && !readBytes)) return -1;
    return mAdapter->I2CAccess(bus, address, writeCount, writeBytes, commandWidth, readCount, readBytes);
}

int TeskCHwIoManager::I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                                   unsigned int readCount, unsigned char* readBytes) {
    if (!isModelSupported()) return -2;
    if (writeCount > I2C_MAX_TRANSFER || readCount > I2C_MAX_TRANSFER) return -1;
    if ((writeCount > 0 && !writeBytes) || (readCount > 0 && !readBytes)) return -1;
    return mAdapter->I2CAccessRaw(bus, address, writeCount, writeBytes, readCount, readBytes);
}

int TeskCHwIoManager::DisplayBackLightGetEnable(unsigned int display, unsigned int* enabled) {
    if (!isModelSupported()) return -2;
    if (anyNull(enabled)) return -1;
    return mAdapter->DisplayGetBacklightEnable(display, enabled);
}

int TeskCHwIoManager::DisplayBackLightSetEnable(unsigned int display, unsigned int enable) {
    if (!isModelSupported()) return -2;
    return mAdapter->DisplaySetBacklightEnable(display, enable);
}

int TeskCHwIoManager::DisplayGetBrightness(unsigned int display, unsigned int* brightness) {
    if (!isModelSupported()) return -2;
    if (anyNull(brightness)) return -1;
    return mAdapter->DisplayGetBrightness(display, brightness);
}

int TeskCHwIoManager::DisplaySetBrightness(unsigned int display, unsigned int brightness) {
    if (!isModelSupported()) return -2;
    return mAdapter->DisplaySetBrightness(display, brightness);
}

int TeskCHwIoManager::Beep(unsigned int frequency, unsigned int duration) {
    if (!isModelSupported()) return -2;
    return mAdapter->Beep(frequency, duration);
}

// Kinds: 1 manufacturer, 2 board name, 3 board revision, 4 serial number,
// 5 BIOS revision, 6 hardware revision, 7 platform type. A null buffer is
// taken only with a capacity of 0 (asking for the size needed).
int TeskCHwIoManager::HwmBoardStrGetData(int stringKind, char* buffer, unsigned int* length) {
    if (!isModelSupported()) return -2;
    if (!length || (!buffer && *length != 0)) return -1;
    if (stringKind < 1 || stringKind > 7) {
        *length = 0;
        return -2;
    }
    return mAdapter->HwmBoardStrGetData(stringKind, buffer, length);
}
