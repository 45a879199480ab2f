// Factories of the device models registered in devices.cpp.
#pragma once

#include <memory>

#include "emu/device.h"

namespace emu {

// "/dev/i2c-N" of the adapters made by emu::i2c::addAdapter.
std::unique_ptr<DeviceModel> makeI2cDevModel();
// "/dev/drm_dp_auxN" nodes with an injected fault (emu::dpaux).
std::unique_ptr<DeviceModel> makeDpAuxFaultModel();

}  // namespace emu
