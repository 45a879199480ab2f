/*
 * Provides the EC board's USB power operations by forwarding each call to the shared usbswitch
 * functions with the family fixed to Ec. It keeps no state, and arguments and result codes pass
 * through unchanged.
 */
#include "ec_usb_power_ctrl.h"

#include "usb_switch_ops.h"

namespace boardio {

int EcUsbPowerCtrl::EnableUsbPowerSingle(int switchNr, bool isEnable, int modelType) {
    return usbswitch::enableSingle(UsbFamily::Ec, switchNr, isEnable, modelType);
}
int EcUsbPowerCtrl::EnableUsbPowerGroup(uint16_t supportSW, uint16_t states, int modelType) {
    return usbswitch::enableGroup(UsbFamily::Ec, supportSW, states, modelType);
}
int EcUsbPowerCtrl::GetUsbPowerStatusSingle(int switchNr, bool* isEnable, int modelType) {
    return usbswitch::statusSingle(UsbFamily::Ec, switchNr, isEnable, modelType);
}
int EcUsbPowerCtrl::GetUsbPowerStatusGroup(uint16_t supportSW, uint16_t* states, int modelType) {
    return usbswitch::statusGroup(UsbFamily::Ec, supportSW, states, modelType);
}

}  // namespace boardio
