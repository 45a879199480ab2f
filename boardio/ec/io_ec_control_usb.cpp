// USB power on embedded-controller boards: switching and state always use
// layout 1; the supported switches depend on the board kind (ecType).
#include <cstdint>

#include "core/cmutex.h"
#include "core/firmware_operation.h"
#include "ec/io_ec_control.h"
#include "usbpower/usb_power_ctrl.h"

namespace boardio {
namespace {
constexpr int kEcSwitchLayout = 1;
}  // namespace

// The try count for the lock depends on whether power is being switched on or off, so enable is
// used twice: once for waiting, once for the operation itself.
int IoEcControl::EnableUsbPowerSingle(int switchId, bool enable) {
    CMutex lock("EnableUsbPowerSingle", usbSwitchLockTries(enable));
    return lock.ExecuteWith4Param(switchId, enable, static_cast<uint8_t>(ioType), kEcSwitchLayout,
                                  &UsbPowerCtrl::EnableUsbPowerSingle);
}

int IoEcControl::EnableUsbPowerGroup(unsigned short switchMask, unsigned short states) {
    // Only selected switches count towards the try count. With switchMask 0x0003 and states 0x0002
    // the result is 0x0002, so the call counts as switching on; with states 0x0004 it is 0 and the
    // call is treated like a switch-off.
    CMutex lock("EnableUsbPowerGroup", usbSwitchLockTries((switchMask & states) != 0));
    return lock.ExecuteWith4Param(switchMask, states, static_cast<uint8_t>(ioType), kEcSwitchLayout,
                                  &UsbPowerCtrl::EnableUsbPowerGroup);
}

// The last argument is ecType here, not the fixed layout the switching calls use. Both are passed
// in the final position, so they are easy to mix up when copying a slot.
int IoEcControl::GetSupportedSwitchBitMap(unsigned short* bitmap) {
    CMutex lock("GetSupportedSwitchBitMap");
    return lock.ExecuteWith3Param(bitmap, static_cast<uint8_t>(ioType), ecType,
                                  &UsbPowerCtrl::GetSupportedSwitchBitMap);
}

int IoEcControl::GetUsbPowerStatusSingle(int switchId, bool* enabled) {
    CMutex lock("GetUsbPowerStatusSingle");
    return lock.ExecuteWith4Param(switchId, enabled, static_cast<uint8_t>(ioType), kEcSwitchLayout,
                                  &UsbPowerCtrl::GetUsbPowerStatusSingle);
}

// Uses the same layout as EnableUsbPowerGroup, so a bit in switchMask means the same switch when
// reading as when writing.
int IoEcControl::GetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states) {
    CMutex lock("GetUsbPowerStatusGroup");
    return lock.ExecuteWith4Param(switchMask, states, static_cast<uint8_t>(ioType), kEcSwitchLayout,
                                  &UsbPowerCtrl::GetUsbPowerStatusGroup);
}

// The port lookups read only the port map: no lock. Whether the ports
// behind a switch are enabled asks the firmware (and keeps its answers): a
// firmware operation.
int IoEcControl::GetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize) {
    return UsbPowerCtrl::GetUsbPowerAvailableUsbPort(switchId, buffer, bufferSize);
}

int IoEcControl::GetUsbPowerCorrespondingSwitch(const char* portName, int* switchId) {
    return UsbPowerCtrl::GetUsbPowerCorrespondingSwitch(portName, switchId);
}

// Unlike the CMutex calls, Execute takes the function first and its arguments after it, with the
// output pointer ahead of the switch.
int IoEcControl::IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId) {
    FirmwareOperation op("IsAllUsbPortDisableBySwitch");
    return op.Execute(&UsbPowerCtrl::IsAllUsbPortDisableBySwitch, allDisabled, switchId);
}

int IoEcControl::IsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask) {
    FirmwareOperation op("IsAllUsbPortDisableByGroup");
    return op.Execute(&UsbPowerCtrl::IsAllUsbPortDisableByGroup, allDisabled, switchMask);
}

}  // namespace boardio
