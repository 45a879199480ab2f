// USB power: switches 0..9; switch bytes below 1024; a refresh keeps the
// switches off for 0 to 10 s; no null outputs.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"

using arg_checks::anyNull;

namespace {
// Ten switches, matching the group call's limit: 1024 is 2 to the power 10, which leaves bits 0 to
// 9.
bool validSwitch(int switchNr) { return switchNr >= 0 && switchNr <= 9; }
// Milliseconds; the caller waits them out with the ports off.
bool validInterval(int interval) { return interval >= 0 && interval <= 10000; }
}  // namespace

int TeskCHwIoManager::GetUsbPowerStatusBySingle(int switchNr, bool* enabled) {
    if (!isModelSupported()) return -2;
    // A bad switch number and a null output share the result -1, so the caller cannot tell them
    // apart.
    if (!validSwitch(switchNr) || anyNull(enabled)) return -1;
    return mAdapter->GetUsbPowerStatusBySingle(switchNr, enabled);
}

int TeskCHwIoManager::GetUsbPowerStatusByGroup(unsigned int* switchByte) {
    if (!isModelSupported()) return -2;
    if (anyNull(switchByte)) return -1;
    return mAdapter->GetUsbPowerStatusByGroup(switchByte);
}

// Needs no switch number, as the answer for the whole board comes back in a single value.
int TeskCHwIoManager::GetUsbPowerSWSupport(unsigned int* switchByte) {
    if (!isModelSupported()) return -2;
    if (anyNull(switchByte)) return -1;
    return mAdapter->GetUsbPowerSWSupport(switchByte);
}

int TeskCHwIoManager::SetUsbPowerBySingle(int switchNr, bool enable) {
    if (!isModelSupported()) return -2;
    if (!validSwitch(switchNr)) return -1;
    return mAdapter->SetUsbPowerBySingle(switchNr, enable);
}

int TeskCHwIoManager::SetUsbPowerByGroup(unsigned int switchByte) {
    if (!isModelSupported()) return -2;
    // 1023 has all ten low bits set and is the largest value accepted; 1024 would need an eleventh
    // bit. 0 is valid as well. The parameter is unsigned, so no lower bound is needed.
    if (switchByte >= 1024) return -1;
    return mAdapter->SetUsbPowerByGroup(switchByte);
}

int TeskCHwIoManager::RefreshUsbPowerBySingle(int switchNr, int interval) {
    if (!isModelSupported()) return -2;
    // Both arguments are checked before the adapter is called, so a bad interval never leaves a
    // switch turned off. An interval of 0 is allowed, and 10000 is the longest.
    if (!validSwitch(switchNr) || !validInterval(interval)) return -1;
    return mAdapter->RefreshUsbPowerBySingle(switchNr, interval);
}

// The switch byte is the adapter's to check.
int TeskCHwIoManager::RefreshUsbPowerByGroup(unsigned int switchByte, int interval) {
    if (!isModelSupported()) return -2;
    if (!validInterval(interval)) return -1;
    return mAdapter->RefreshUsbPowerByGroup(switchByte, interval);
}

int TeskCHwIoManager::GetUsbPowerAvailableUsbPort(int switchNr, char* portNameList, int bufferSize) {
    if (!isModelSupported()) return -2;
    // bufferSize is not judged here but goes to the adapter along with the list.
    if (!validSwitch(switchNr) || anyNull(portNameList)) return -1;
    return mAdapter->GetUsbPowerAvailableUsbPort(switchNr, portNameList, bufferSize);
}

// The reverse of the lookup above: a port name goes in and a switch number comes out. Neither
// pointer may be null.
int TeskCHwIoManager::GetUsbPowerCorrespondingSwitch(char* portName, int* switchNr) {
    if (!isModelSupported()) return -2;
    if (anyNull(portName, switchNr)) return -1;
    return mAdapter->GetUsbPowerCorrespondingSwitch(portName, switchNr);
}
