// Asks the firmware setup whether one USB port is enabled. The port name
// comes from firmware data and reaches the firmware-setup tool as one
// argument word.
#pragma once

#include <string>

namespace boardio {

// 1 and the flag, or 0 when the option cannot be read.
int readUsbPortEnable(const std::string& portName, bool* enabled);

}  // namespace boardio
