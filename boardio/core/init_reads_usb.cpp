// Which USB ports the firmware enabled, read once after an EC controller is
// created, as one firmware operation (its tool calls take the board lock).
#include <stdexcept>

#include "core/exports_common.h"
#include "core/firmware_operation.h"
#include "usbpower/usb_power_ctrl.h"

namespace boardio {

void ReadUsbPortEnableAtInit() {
    // Its tool calls take the board lock: a process that may not use it
    // (another user's) starts without this read, which it logs.
    try {
        FirmwareOperation op("ReadUsbPortEnableAtInit");
        op.Execute(&UsbPowerCtrl::GetAllUsbPortIsEnable);
    } catch (const std::runtime_error& e) {
        Log_Error(TESKIOLIB_LOG_TAG, "%s not read: %s", "ReadUsbPortEnableAtInit", e.what());
    }
}

}  // namespace boardio
