#pragma once

#include <memory>

#include "emu/device.h"

namespace emu {

// "/dev/tavriwdt" (emu/wdt_device.h describes its requests).
std::unique_ptr<DeviceModel> makeTavriWdtDeviceModel();

}  // namespace emu
