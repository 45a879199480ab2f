#pragma once

#include <memory>

#include "emu/device.h"

namespace emu {
// The "usb_power_switchN" attributes; see emu/usb_power.h.
std::unique_ptr<DeviceModel> makeUsbPowerSwitchModel();
}  // namespace emu
