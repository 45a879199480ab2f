// Placeholder: does nothing until the USB power family replaces this file.
// Reads which USB ports the firmware enabled: UsbPowerCtrl::GetAllUsbPortIsEnable().
#include "core/exports_common.h"

namespace boardio {

void ReadUsbPortEnableAtInit() {}

}  // namespace boardio
