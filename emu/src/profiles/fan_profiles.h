#pragma once

#include <vector>

#include "emu/profiles.h"

namespace emu {

// Boards whose fans hang on the embedded controller ("fan-ec", EC type 1)
// or on the Super I/O chip ("fan-sio"): the sensor boards with the fan
// control attributes, a firmware with a fan interface and the WMI driver
// node. Their fans' speeds follow the duty (emu/fan_attributes.h).
std::vector<Profile> fanBoardProfiles();

}  // namespace emu
