/*
 * Declares the factory for the EFI variable model, which the caller owns.
 */
#pragma once

#include <memory>

#include "emu/device.h"

namespace emu {

std::unique_ptr<DeviceModel> makeEfiVarsModel();

}  // namespace emu
