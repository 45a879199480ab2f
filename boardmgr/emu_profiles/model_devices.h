// Device layouts of the board models' hardware, as their kernel drivers
// show it in sysfs. Values are plausible readings, not a particular board.
#pragma once

#include <string>

#include "emu/board.h"

namespace emu_models {

void addSioSensors(const emu::Board& board, int hwmonIndex);
void addEcSensors(const emu::Board& board, int hwmonIndex);
void addKybEcSensors(const emu::Board& board, int hwmonIndex);
// A GPIO chip of ngpio lines at base; chip is the driver's name.
void addGpioChip(const emu::Board& board, const std::string& chip, int base, int ngpio);
void addWatchdog(const emu::Board& board, int index, const std::string& identity);
void addUsbPowerSwitches(const emu::Board& board, int count);
void addWmiDevice(const emu::Board& board);

}  // namespace emu_models
