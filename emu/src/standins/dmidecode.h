#pragma once
#include "emu/standin.h"

namespace emu {
// `dmidecode --type connector` and `dmidecode --oem-string N` from the
// records kept in the board tree (emu/dmi.h); `dmidecode -s bios-version`
// from the tree's /sys/class/dmi/id/bios_version.
platform::RunResult dmidecodeStandIn(const Board& board, const std::vector<std::string>& argv,
                                     const platform::RunOptions& options);
}  // namespace emu
