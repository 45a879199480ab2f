// Which USB ports the firmware enabled, read once after an EC controller is
// created (without the board lock).
#include "core/exports_common.h"
#include "usbpower/usb_power_ctrl.h"

namespace boardio {

void ReadUsbPortEnableAtInit() { UsbPowerCtrl::GetAllUsbPortIsEnable(); }

}  // namespace boardio
