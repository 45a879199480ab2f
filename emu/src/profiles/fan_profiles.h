#pragma once

#include "emu/board.h"

namespace emu {

// Boards whose fans hang on the embedded controller or on the Super I/O
// chip, with a firmware that has a fan interface and the WMI driver node.
void fanEcBoard(const Board& board);
void fanSioBoard(const Board& board);

// Host paths of the fan chips on those boards.
inline constexpr const char* kFanEcHwmonDir = "/sys/devices/platform/it5125-ec/hwmon/hwmon1";
inline constexpr const char* kFanSioDeviceDir = "/sys/devices/platform/nct61x6.2576";

}  // namespace emu
