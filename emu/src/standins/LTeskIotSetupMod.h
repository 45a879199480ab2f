#pragma once
#include "emu/standin.h"

namespace emu {
// The firmware-setup tool: reads and writes the options of the emulated
// firmware (emu/fwsetup.h) and prints the answers its callers parse.
platform::RunResult fwsetupToolStandIn(const Board& board, const std::vector<std::string>& argv,
                                       const platform::RunOptions& options);
}  // namespace emu
