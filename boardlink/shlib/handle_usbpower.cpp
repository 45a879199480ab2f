// USB power switches.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

// Exports the USB power switches over the same handle-and-forward path, in two forms: the single
// calls name one switch by switchNr, the group calls carry an unsigned switchByte. Results come
// back through the caller's pointers, and the returned int is whatever forward gives.
int _GetUsbPowerStatusBySingle(void* handle, int switchNr, bool* enabled) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetUsbPowerStatusBySingle(switchNr, enabled); });
}

int _GetUsbPowerStatusByGroup(void* handle, unsigned int* switchByte) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetUsbPowerStatusByGroup(switchByte); });
}

int _GetUsbPowerSWSupport(void* handle, unsigned int* switchByte) {
    // Has the same signature as the group status getter, so a mix-up of the two would still
    // compile.
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.GetUsbPowerSWSupport(switchByte); });
}

int _SetUsbPowerBySingle(void* handle, int switchNr, bool enable) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.SetUsbPowerBySingle(switchNr, enable); });
}

int _SetUsbPowerByGroup(void* handle, unsigned int switchByte) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.SetUsbPowerByGroup(switchByte); });
}

int _RefreshUsbPowerBySingle(void* handle, int switchNr, int interval) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.RefreshUsbPowerBySingle(switchNr, interval); });
}

int _RefreshUsbPowerByGroup(void* handle, unsigned int switchByte, int interval) {
    // switchByte and interval convert into each other silently, so their order matters.
    return forward(__func__, handle,
                   [&](TeskPipeClient& c) { return c.RefreshUsbPowerByGroup(switchByte, interval); });
}

int _GetUsbPowerAvailableUsbPort(void* handle, int switchNr, char* portNameList, int bufferSize) {
    // bufferSize has to travel with portNameList, since a bare char pointer does not carry its
    // capacity.
    return forward(__func__, handle, [&](TeskPipeClient& c) {
        return c.GetUsbPowerAvailableUsbPort(switchNr, portNameList, bufferSize);
    });
}

int _GetUsbPowerCorrespondingSwitch(void* handle, char* portName, int* switchNr) {
    // portName is a non-const char pointer, so a C++ caller cannot pass a string literal directly.
    return forward(__func__, handle,
                   [&](TeskPipeClient& c) { return c.GetUsbPowerCorrespondingSwitch(portName, switchNr); });
}
