#pragma once

#include "emu/device.h"

namespace emu {

// "fanN_input" of the emulated fan chips (the "it5125" hwmon and the
// "nct61x6*" platform device): the speed follows the duty the chip was
// given (emu/fan_attributes.h).
std::unique_ptr<DeviceModel> makeFanSpeedModel();

}  // namespace emu
