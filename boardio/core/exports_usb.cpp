// USB power switches: slots 40 to 48.
#include "core/exports_common.h"

using namespace boardio;

BOARDIO_API int HwmEnableUsbPowerSingle(int switchId, bool enable) {
    // switchId is not range-checked here, and the slot's result goes back through withBackEnd's
    // callback.
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.EnableUsbPowerSingle(switchId, enable); });
}

// Both arguments are 16 bits wide, so a wider value is cut at the call: 0x10001 arrives as 1.
BOARDIO_API int HwmEnableUsbPowerGroup(unsigned short switchMask, unsigned short states) {
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.EnableUsbPowerGroup(switchMask, states); });
}

BOARDIO_API int HwmGetSupportedSwitchBitMap(unsigned short* bitmap) {
    return withBackEnd(
        [&](IoController&, IoControlBase& io) { return anyNull(bitmap) ? -1 : io.GetSupportedSwitchBitMap(bitmap); });
}

BOARDIO_API int HwmGetUsbPowerStatusSingle(int switchId, bool* enabled) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return anyNull(enabled) ? -1 : io.GetUsbPowerStatusSingle(switchId, enabled);
    });
}

BOARDIO_API int HwmGetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return anyNull(states) ? -1 : io.GetUsbPowerStatusGroup(switchMask, states);
    });
}

BOARDIO_API int HwmGetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // Only the pointer is tested. A zero or negative bufferSize reaches the slot, so an
        // override must check it before it writes to buffer.
        return anyNull(buffer) ? -1 : io.GetUsbPowerAvailableUsbPort(switchId, buffer, bufferSize);
    });
}

BOARDIO_API int HwmGetUsbPowerCorrespondingSwitch(const char* portName, int* switchId) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        // Either pointer being null gives -1, but an empty portName passes this test and is left
        // to the slot.
        return anyNull(portName, switchId) ? -1 : io.GetUsbPowerCorrespondingSwitch(portName, switchId);
    });
}

BOARDIO_API int HwmGetIsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId) {
    // The output comes first and switchId second, the reverse of the status calls above. A
    // back-end without its own override answers -2 and leaves allDisabled untouched, so a caller
    // must look at the result before the flag.
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return anyNull(allDisabled) ? -1 : io.IsAllUsbPortDisableBySwitch(allDisabled, switchId);
    });
}

BOARDIO_API int HwmGetIsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask) {
    return withBackEnd([&](IoController&, IoControlBase& io) {
        return anyNull(allDisabled) ? -1 : io.IsAllUsbPortDisableByGroup(allDisabled, switchMask);
    });
}
