#pragma once

#include "emu/device.h"

namespace emu {

// The fans of the emulated fan chips (the "it5125" hwmon and the "nct61x6*"
// platform device, emu/fan_attributes.h): "fanN_input" follows the duty the
// chip was given, and the control attributes keep each written number as
// the driver shows it (with a newline), refusing anything but a number.
std::unique_ptr<DeviceModel> makeFanSpeedModel();

}  // namespace emu
