// Mixed back-end USB power: switching and state (slots 40-44) with this
// back-end's I/O type and its EC kind as the switch layout; the port queries
// (slots 45-48) as on the EC back-end.
#include <cstdint>

#include "core/cmutex.h"
#include "mixed/multi_io_control.h"
#include "usbpower/usb_power_ctrl.h"

namespace boardio {

int MultiIoControl::EnableUsbPowerSingle(int switchId, bool enable) {
    CMutex lock("EnableUsbPowerSingle", usbSwitchLockTries(enable));
    return lock.ExecuteWith4Param(switchId, enable, static_cast<uint8_t>(ioType), ecType,
                                  &UsbPowerCtrl::EnableUsbPowerSingle);
}
int MultiIoControl::EnableUsbPowerGroup(unsigned short switchMask, unsigned short states) {
    CMutex lock("EnableUsbPowerGroup", usbSwitchLockTries((switchMask & states) != 0));
    return lock.ExecuteWith4Param(switchMask, states, static_cast<uint8_t>(ioType), ecType,
                                  &UsbPowerCtrl::EnableUsbPowerGroup);
}
int MultiIoControl::GetSupportedSwitchBitMap(unsigned short* bitmap) {
    CMutex lock("GetSupportedSwitchBitMap");
    return lock.ExecuteWith3Param(bitmap, static_cast<uint8_t>(ioType), ecType,
                                  &UsbPowerCtrl::GetSupportedSwitchBitMap);
}
int MultiIoControl::GetUsbPowerStatusSingle(int switchId, bool* enabled) {
    CMutex lock("GetUsbPowerStatusSingle");
    return lock.ExecuteWith4Param(switchId, enabled, static_cast<uint8_t>(ioType), ecType,
                                  &UsbPowerCtrl::GetUsbPowerStatusSingle);
}
int MultiIoControl::GetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states) {
    CMutex lock("GetUsbPowerStatusGroup");
    return lock.ExecuteWith4Param(switchMask, states, static_cast<uint8_t>(ioType), ecType,
                                  &UsbPowerCtrl::GetUsbPowerStatusGroup);
}

int MultiIoControl::GetUsbPowerAvailableUsbPort(int switchId, char* buffer, int bufferSize) {
    return chip(EC).GetUsbPowerAvailableUsbPort(switchId, buffer, bufferSize);
}
int MultiIoControl::GetUsbPowerCorrespondingSwitch(const char* portName, int* switchId) {
    return chip(EC).GetUsbPowerCorrespondingSwitch(portName, switchId);
}
int MultiIoControl::IsAllUsbPortDisableBySwitch(bool* allDisabled, int switchId) {
    return chip(EC).IsAllUsbPortDisableBySwitch(allDisabled, switchId);
}
int MultiIoControl::IsAllUsbPortDisableByGroup(bool* allDisabled, unsigned short switchMask) {
    return chip(EC).IsAllUsbPortDisableByGroup(allDisabled, switchMask);
}

}  // namespace boardio
