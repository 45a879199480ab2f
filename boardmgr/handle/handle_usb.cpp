// USB power switches.
#include "boardmgr/hw_io_handle.h"
#include "handle/handle_cell.h"

using handle_detail::forward;

// `switchNr` is a plain index from 0 to 9, whereas the group calls take a bitmap.
int _GetUsbPowerStatusBySingle(void* handle, int switchNr, bool* enabled) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.GetUsbPowerStatusBySingle(switchNr, enabled); });
}

// Ten switches need ten bits, so the value doesn't fit in one byte despite its name; keep the full
// unsigned int.
int _GetUsbPowerStatusByGroup(void* handle, unsigned int* switchByte) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetUsbPowerStatusByGroup(switchByte); });
}

int _GetUsbPowerSWSupport(void* handle, unsigned int* switchByte) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.GetUsbPowerSWSupport(switchByte); });
}

int _SetUsbPowerBySingle(void* handle, int switchNr, bool enable) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.SetUsbPowerBySingle(switchNr, enable); });
}

// An index passed here by mistake compiles but is read as a bitmap: 3 is binary 11 and selects two
// switches.
int _SetUsbPowerByGroup(void* handle, unsigned int switchByte) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) { return m.SetUsbPowerByGroup(switchByte); });
}

// `interval` is how long the switch stays off, in milliseconds, at most 10000.
int _RefreshUsbPowerBySingle(void* handle, int switchNr, int interval) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.RefreshUsbPowerBySingle(switchNr, interval); });
}

int _RefreshUsbPowerByGroup(void* handle, unsigned int switchByte, int interval) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.RefreshUsbPowerByGroup(switchByte, interval); });
}

// `bufferSize` goes in by value, unlike the lengths of the sensor lists, so on -4 no needed size
// comes back through it.
int _GetUsbPowerAvailableUsbPort(void* handle, int switchNr, char* portNameList, int bufferSize) {
    return forward(__func__, handle, [&](TeskCHwIoManager& m) {
        return m.GetUsbPowerAvailableUsbPort(switchNr, portNameList, bufferSize);
    });
}

// The reverse lookup, from port name to switch. `portName` is an input although it isn't const, so
// a C++ caller can't pass a string literal directly.
int _GetUsbPowerCorrespondingSwitch(void* handle, char* portName, int* switchNr) {
    return forward(__func__, handle,
                   [&](TeskCHwIoManager& m) { return m.GetUsbPowerCorrespondingSwitch(portName, switchNr); });
}
