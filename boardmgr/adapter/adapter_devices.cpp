// I2C, display backlight, buzzer and board strings. Apart from the buzzer
// kind, which comes from the model table, these pass straight through.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

// Runs each iolib call inside guarded with a result that starts at 0, so a call cut short by an
// exception returns 0. The I2C and display methods hand the library's own code back unchanged,
// while the board string read translates it and the buzzer can refuse before the library is
// reached. Pointers and counts are passed on without a check here.
int CHwIoAdapter::I2CGetBusCap(int bus, unsigned int* maxBlockLength) {
    int result = 0;
    guarded("I2CGetBusCap", [&] { result = iolib::GetI2CBusCap(bus, maxBlockLength); });
    return result;
}

int CHwIoAdapter::I2CProbeDevice(int bus, unsigned int address) {
    int result = 0;
    guarded("I2CProbeDevice", [&] { result = iolib::ProbeI2CDevice(bus, address); });
    return result;
}

int CHwIoAdapter::I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                            unsigned int commandWidth, unsigned int readCount, unsigned char* readBytes) {
    int result = 0;
    guarded("I2CAccess", [&] {
        result = iolib::AccessI2C(bus, address, writeCount, writeBytes, commandWidth, readCount, readBytes);
    });
    return result;
}

int CHwIoAdapter::I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBytes,
                               unsigned int readCount, unsigned char* readBytes) {
    int result = 0;
    guarded("I2CAccessRaw",
            [&] { result = iolib::AccessRawI2C(bus, address, writeCount, writeBytes, readCount, readBytes); });
    return result;
}

int CHwIoAdapter::DisplayGetBacklightEnable(unsigned int display, unsigned int* enabled) {
    UTIL::Log_Debug(kTag, "DisplayGetBacklightEnable(Id=%d)", static_cast<int>(display));
    int result = 0;
    // The library fills a bool but the caller supplies an unsigned int, so the answer goes through
    // a local and is widened to 1 or 0.
    guarded("DisplayGetBacklightEnable", [&] {
        bool on = false;
        result = iolib::GetDISPLAYBackLightEnable(display, &on);
        // On any other result the caller's variable keeps its old value, so the result must be
        // looked at first.
        if (result == 1) {
            UTIL::Log_Debug(kTag, "DisplayGetBacklightEnable isEnable %d", on ? 1 : 0);
            *enabled = on ? 1 : 0;
        }
    });
    return result;
}

int CHwIoAdapter::DisplaySetBacklightEnable(unsigned int display, unsigned int enable) {
    // The log shows the value as the caller sent it: an Enable of 2 is logged as 2, though the
    // library is then asked for off.
    UTIL::Log_Debug(kTag, "DisplaySetBacklightEnable(Id=%d, Enable=%d)", static_cast<int>(display),
                    static_cast<int>(enable));
    int result = 0;
    // Only 1 means on; any other value switches the backlight off.
    guarded("DisplaySetBacklightEnable", [&] { result = iolib::SetDISPLAYBackLightEnable(display, enable == 1); });
    return result;
}

int CHwIoAdapter::DisplayGetBrightness(unsigned int display, unsigned int* brightness) {
    UTIL::Log_Debug(kTag, "DisplayGetBrightness(Id=%d)", static_cast<int>(display));
    int result = 0;
    guarded("DisplayGetBrightness", [&] { result = iolib::GetDISPLAYBrightness(display, brightness); });
    return result;
}

int CHwIoAdapter::DisplaySetBrightness(unsigned int display, unsigned int brightness) {
    UTIL::Log_Debug(kTag, "DisplaySetBrightness(Id=%d, Brightness=%d)", static_cast<int>(display),
                    static_cast<int>(brightness));
    int result = 0;
    guarded("DisplaySetBrightness", [&] { result = iolib::SetDISPLAYBrightness(display, brightness); });
    return result;
}

int CHwIoAdapter::Beep(unsigned int frequency, unsigned int duration) {
    // Tested ahead of guarded, so a model without a buzzer gets -2 with no library call, distinct
    // from the 0 of a call that threw.
    if (!mModelInfo.isBeepSupported()) return -2;
    int result = 0;
    guarded("Beep", [&] { result = iolib::TeskIoLibBeepByType(mModelInfo.mBuzzerControlType, frequency, duration); });
    return result;
}

int CHwIoAdapter::HwmBoardStrGetData(int stringKind, char* buffer, unsigned int* length) {
    UTIL::Log_Debug(kTag, "HwmBoardStrGetData(strType=%d)", stringKind);
    int result = 0;
    guarded("HwmBoardStrGetData", [&] { result = iolib::TeskIoLibBoardStrGetData(stringKind, buffer, length); });
    // Callers see four codes only: 1, -2, -4 and 0. A library -1 falls to the default and becomes
    // 0, as does the 0 left by an exception. On -4 the caller can retry with a buffer of the size
    // now in length, since the same pointer went to the library.
    switch (result) {
        case 1:
            return 1;
        case -2:
            return -2;
        case -3:  // buffer too small; the length now holds the size needed
            return -4;
        default:
            return 0;
    }
}
