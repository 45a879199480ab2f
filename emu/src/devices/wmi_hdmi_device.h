#pragma once

#include <memory>

#include "emu/device.h"

namespace emu {

// "/dev/wmi_hdmi_device" (emu/wmi_device.h describes its requests).
std::unique_ptr<DeviceModel> makeWmiHdmiDeviceModel();

}  // namespace emu
