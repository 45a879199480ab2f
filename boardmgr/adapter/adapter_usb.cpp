// USB power switches 0..9. The switches software may control are read once
// (during set-up) and kept once known.
//
// Built so far: the supported-switch bitmap. The switch operations are still
// to come: until then they log their first line and fail with 0.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

int CHwIoAdapter::InitUsbSupportedSwitchBitMap() {
    UTIL::Log_Info(kTag, "InitUsbSupportedSwitchBitMap");
    if (mUsbSwitchBitmap != 0) return 1;
    unsigned short bitmap = 0;
    int result = 0;
    guarded("InitUsbSupportedSwitchBitMap", [&] { result = iolib::TeskIoGetSupportedSwitchBitMap(&bitmap); });
    if (result == 1) {
        mUsbSwitchBitmap = bitmap;
        UTIL::Log_Info(kTag, "TeskIoGetSupportedSwitchBitMap(byte=%d)", bitmap);
        return 1;
    }
    if (result == -2) {
        UTIL::Log_Info(kTag, "Usb Power is not supported");
        return 1;
    }
    UTIL::Log_Error(kTag, "Fail to get supported switch bitmap.");
    return 0;
}

// A null output cannot take the bitmap: -1 (every caller passes one).
int CHwIoAdapter::GetUsbPowerSWSupport(unsigned int* switchByte) {
    UTIL::Log_Info(kTag, "GetUsbPowerSWSupport");
    if (!switchByte) return -1;
    *switchByte = mUsbSwitchBitmap;
    return 1;
}

// --- still to come: the switch operations ---

int CHwIoAdapter::GetUsbPowerStatusBySingle(int switchNr, bool*) {
    UTIL::Log_Info(kTag, "GetUsbPowerStatusBySingle(switch=%d)", switchNr);
    return 0;  // USB power family: not built yet
}

int CHwIoAdapter::GetUsbPowerStatusByGroup(unsigned int*) {
    UTIL::Log_Info(kTag, "GetUsbPowerStatusByGroup");
    return 0;  // USB power family: not built yet
}

int CHwIoAdapter::SetUsbPowerBySingle(int switchNr, bool enable) {
    UTIL::Log_Info(kTag, "SetUsbPowerBySingle(switch=%d, %s)", switchNr, enable ? "enable" : "disable");
    return 0;  // USB power family: not built yet
}

int CHwIoAdapter::SetUsbPowerByGroup(unsigned int switchByte) {
    UTIL::Log_Info(kTag, "SetUsbPowerByGroup(switchByte=%d)", static_cast<int>(switchByte));
    return 0;  // USB power family: not built yet
}

int CHwIoAdapter::RefreshUsbPowerBySingle(int switchNr, int) {
    UTIL::Log_Info(kTag, "RefreshUsbPowerBySingle(switch=%d)", switchNr);
    return 0;  // USB power family: not built yet
}

int CHwIoAdapter::RefreshUsbPowerByGroup(unsigned int switchByte, int) {
    UTIL::Log_Info(kTag, "RefreshUsbPowerByGroup(switchByte=%d)", static_cast<int>(switchByte));
    return 0;  // USB power family: not built yet
}

int CHwIoAdapter::GetUsbPowerAvailableUsbPort(int, char*, int) {
    UTIL::Log_Info(kTag, "GetUsbPowerAvailableUsbPort");
    return 0;  // USB power family: not built yet
}

int CHwIoAdapter::GetUsbPowerCorrespondingSwitch(char*, int*) {
    UTIL::Log_Info(kTag, "GetUsbPowerCorrespondingSwitch");
    return 0;  // USB power family: not built yet
}
