/*
 * Hands the port name as a C string to the single WmiControl instance and returns its result
 * unchanged.
 */
#include "usb_port_enable.h"

#include "fwsetup/wmi_control.h"

namespace boardio {

int readUsbPortEnable(const std::string& portName, bool* enabled) {
    return wmicontrol::WmiControl::getInstance().GetUsbPortEnableStatus(portName.c_str(), enabled);
}

}  // namespace boardio
