// Device layouts of the board models' hardware that the emulator has no
// shared builder for yet (the sensor and fan chips come from
// emu/sensor_boards.h and emu/fan_attributes.h).
#pragma once

#include <string>

#include "emu/board.h"

namespace emu_models {

// A GPIO chip of ngpio lines at base; chip is the driver's name.
void addGpioChip(const emu::Board& board, const std::string& chip, int base, int ngpio);
void addWatchdog(const emu::Board& board, int index, const std::string& identity);
void addUsbPowerSwitches(const emu::Board& board, int count);

}  // namespace emu_models
