#pragma once

#include <memory>

#include "emu/device.h"

namespace emu {
// "/dev/watchdogN" (and "/dev/watchdog" for watchdog0) and the live
// attributes of its class directory; see emu/watchdog.h.
std::unique_ptr<DeviceModel> makeWatchdogModel();
}  // namespace emu
