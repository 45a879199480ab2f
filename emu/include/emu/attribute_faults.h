// A kernel driver that refuses what is written to one of its attributes:
// the emulated attributes with behaviour (GPIO lines, USB power switches, fan
// control) fail a write with the given errno, as sysfs reports a driver's
// refusal from write(). Reads are not affected.
#pragma once

#include <string>

#include "emu/board.h"

namespace emu {

// Every later write to the attribute at hostPath fails with err; 0 accepts
// writes again. Holds for every process on the board.
void refuseAttributeWrites(const Board& board, const std::string& hostPath, int err);

}  // namespace emu
