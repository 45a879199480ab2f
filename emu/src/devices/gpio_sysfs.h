#pragma once

#include <memory>

#include "emu/device.h"

namespace emu {

// "/sys/class/gpio/export", "unexport" and the lines' "direction" and "value".
std::unique_ptr<DeviceModel> makeGpioExportModel();
std::unique_ptr<DeviceModel> makeGpioLineModel();

}  // namespace emu
