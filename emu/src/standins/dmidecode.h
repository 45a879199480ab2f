#pragma once
#include "emu/standin.h"

namespace emu {
// `dmidecode --oem-string N`: prints the board's OEM string N and a newline;
// without one it prints an error on stderr and exits 1.
platform::RunResult dmidecodeStandIn(const Board& board, const std::vector<std::string>& argv,
                                     const platform::RunOptions& options);
}  // namespace emu
