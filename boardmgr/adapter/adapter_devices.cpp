// I2C, display backlight, buzzer and board strings.
//
// Still to come: until then these fail with 0.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "util/util.h"

using adapter_detail::kTag;

int CHwIoAdapter::I2CGetBusCap(int, unsigned int*) {
    return 0;  // I2C family: not built yet
}

int CHwIoAdapter::I2CProbeDevice(int, unsigned int) {
    return 0;  // I2C family: not built yet
}

int CHwIoAdapter::I2CAccess(int, unsigned int, unsigned int, unsigned char*, unsigned int, unsigned int,
                            unsigned char*) {
    return 0;  // I2C family: not built yet
}

int CHwIoAdapter::I2CAccessRaw(int, unsigned int, unsigned int, unsigned char*, unsigned int, unsigned char*) {
    return 0;  // I2C family: not built yet
}

int CHwIoAdapter::DisplayGetBacklightEnable(unsigned int display, unsigned int*) {
    UTIL::Log_Debug(kTag, "DisplayGetBacklightEnable(Id=%d)", static_cast<int>(display));
    return 0;  // display family: not built yet
}

int CHwIoAdapter::DisplaySetBacklightEnable(unsigned int display, unsigned int enable) {
    UTIL::Log_Debug(kTag, "DisplaySetBacklightEnable(Id=%d, Enable=%d)", static_cast<int>(display),
                    static_cast<int>(enable));
    return 0;  // display family: not built yet
}

int CHwIoAdapter::DisplayGetBrightness(unsigned int display, unsigned int*) {
    UTIL::Log_Debug(kTag, "DisplayGetBrightness(Id=%d)", static_cast<int>(display));
    return 0;  // display family: not built yet
}

int CHwIoAdapter::DisplaySetBrightness(unsigned int display, unsigned int brightness) {
    UTIL::Log_Debug(kTag, "DisplaySetBrightness(Id=%d, Brightness=%d)", static_cast<int>(display),
                    static_cast<int>(brightness));
    return 0;  // display family: not built yet
}

int CHwIoAdapter::Beep(unsigned int, unsigned int) {
    return 0;  // buzzer family: not built yet
}

int CHwIoAdapter::HwmBoardStrGetData(int stringKind, char*, unsigned int*) {
    UTIL::Log_Debug(kTag, "HwmBoardStrGetData(strType=%d)", stringKind);
    return 0;  // board strings family: not built yet
}
