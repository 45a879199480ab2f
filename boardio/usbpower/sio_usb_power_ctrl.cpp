/*
 * Forwards the four switch operations to the shared usbswitch functions with the Super I/O family
 * filled in. Argument checks, layout rules and sysfs access happen there, and the results (1, 0 or
 * -2) come back unchanged.
 */
#include "sio_usb_power_ctrl.h"

#include "usb_switch_ops.h"

namespace boardio {

int SioUsbPowerCtrl::EnableUsbPowerSingle(int switchNr, bool isEnable, int modelType) {
    return usbswitch::enableSingle(UsbFamily::Sio, switchNr, isEnable, modelType);
}
int SioUsbPowerCtrl::EnableUsbPowerGroup(uint16_t supportSW, uint16_t states, int modelType) {
    return usbswitch::enableGroup(UsbFamily::Sio, supportSW, states, modelType);
}
int SioUsbPowerCtrl::GetUsbPowerStatusSingle(int switchNr, bool* isEnable, int modelType) {
    return usbswitch::statusSingle(UsbFamily::Sio, switchNr, isEnable, modelType);
}
int SioUsbPowerCtrl::GetUsbPowerStatusGroup(uint16_t supportSW, uint16_t* states, int modelType) {
    return usbswitch::statusGroup(UsbFamily::Sio, supportSW, states, modelType);
}

}  // namespace boardio
