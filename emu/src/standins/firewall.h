#pragma once
#include "emu/standin.h"

namespace emu {
// The service's "firewall.sh" (emu/firewall.h): prints what the script
// prints after opening its ports, exits 0.
platform::RunResult firewallStandIn(const Board& board, const std::vector<std::string>& argv,
                                    const platform::RunOptions& options);
}  // namespace emu
