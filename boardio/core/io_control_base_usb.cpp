// USB power slots shared by every back-end: the switches of the family that
// ioType names, hwmonitorType as the switch layout, under the board lock.
#include <cstdint>

#include "core/cmutex.h"
#include "core/io_control_base.h"
#include "usbpower/usb_power_ctrl.h"

namespace boardio {
// Gives a request that turns something on its own try count, kUsbSwitchOnTries, while a pure
// switch-off gets CMutex::kRetryCount.
unsigned int usbSwitchLockTries(bool switchesOn) { return switchesOn ? kUsbSwitchOnTries : CMutex::kRetryCount; }

int IoControlBase::EnableUsbPowerSingle(int switchId, bool enable) {
    CMutex lock("EnableUsbPowerSingle", usbSwitchLockTries(enable));
    // ioType is read from the object at call time, so a derived back-end that sets its own value
    // selects its switch family without changing this method.
    return lock.ExecuteWith4Param(switchId, enable, static_cast<uint8_t>(ioType), hwmonitorType,
                                  &UsbPowerCtrl::EnableUsbPowerSingle);
}

int IoControlBase::EnableUsbPowerGroup(unsigned short switchMask, unsigned short states) {
    // A group counts as switching on when at least one selected switch has its state bit set;
    // state bits outside the mask have no say. Mask 0x0003 with states 0x0004 gives 0, the
    // switch-off count, while states 0x0006 gives 0x0002, the switch-on count.
    CMutex lock("EnableUsbPowerGroup", usbSwitchLockTries((switchMask & states) != 0));
    return lock.ExecuteWith4Param(switchMask, states, static_cast<uint8_t>(ioType), hwmonitorType,
                                  &UsbPowerCtrl::EnableUsbPowerGroup);
}

int IoControlBase::GetSupportedSwitchBitMap(unsigned short* bitmap) {
    CMutex lock("GetSupportedSwitchBitMap");
    return lock.ExecuteWith3Param(bitmap, static_cast<uint8_t>(ioType), hwmonitorType,
                                  &UsbPowerCtrl::GetSupportedSwitchBitMap);
}

int IoControlBase::GetUsbPowerStatusSingle(int switchId, bool* enabled) {
    CMutex lock("GetUsbPowerStatusSingle");
    return lock.ExecuteWith4Param(switchId, enabled, static_cast<uint8_t>(ioType), hwmonitorType,
                                  &UsbPowerCtrl::GetUsbPowerStatusSingle);
}

int IoControlBase::GetUsbPowerStatusGroup(unsigned short switchMask, unsigned short* states) {
    CMutex lock("GetUsbPowerStatusGroup");
    return lock.ExecuteWith4Param(switchMask, states, static_cast<uint8_t>(ioType), hwmonitorType,
                                  &UsbPowerCtrl::GetUsbPowerStatusGroup);
}

}  // namespace boardio
