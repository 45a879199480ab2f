// I2C, display backlight, buzzer and board strings.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"

int TeskCHwIoManager::I2CGetBusCap(int bus, unsigned int* maxBlockLength) {
    if (!isModelSupported()) return -2;
    return mAdapter->I2CGetBusCap(bus, maxBlockLength);
}

int TeskCHwIoManager::I2CProbeDevice(int bus, unsigned int address) {
    if (!isModelSupported()) return -2;
    return mAdapter->I2CProbeDevice(bus, address);
}

int TeskCHwIoManager::I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                                unsigned int commandWidth, unsigned int readCount, unsigned char* readBytes) {
    if (!isModelSupported()) return -2;
    return mAdapter->I2CAccess(bus, address, writeCount, writeBytes, commandWidth, readCount, readBytes);
}

int TeskCHwIoManager::I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                                   unsigned int readCount, unsigned char* readBytes) {
    if (!isModelSupported()) return -2;
    return mAdapter->I2CAccessRaw(bus, address, writeCount, writeBytes, readCount, readBytes);
}

int TeskCHwIoManager::DisplayBackLightGetEnable(unsigned int display, unsigned int* enabled) {
    if (!isModelSupported()) return -2;
    return mAdapter->DisplayGetBacklightEnable(display, enabled);
}

int TeskCHwIoManager::DisplayBackLightSetEnable(unsigned int display, unsigned int enable) {
    if (!isModelSupported()) return -2;
    return mAdapter->DisplaySetBacklightEnable(display, enable);
}

int TeskCHwIoManager::DisplayGetBrightness(unsigned int display, unsigned int* brightness) {
    if (!isModelSupported()) return -2;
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
// 5 BIOS revision, 6 hardware revision, 7 platform type.
int TeskCHwIoManager::HwmBoardStrGetData(int stringKind, char* buffer, unsigned int* length) {
    if (!isModelSupported()) return -2;
    if (stringKind < 1 || stringKind > 7) {
        if (length) *length = 0;
        return -2;
    }
    return mAdapter->HwmBoardStrGetData(stringKind, buffer, length);
}
