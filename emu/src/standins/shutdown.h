#pragma once
#include "emu/standin.h"

namespace emu {
// `shutdown [-r|-h|-P|-c] [TIME]` (TIME "now", "+MINUTES" or "HH:MM"):
// records what would happen (emu/shutdown.h) and answers as systemd's
// shutdown does.
platform::RunResult shutdownStandIn(const Board& board, const std::vector<std::string>& argv,
                                    const platform::RunOptions& options);
}  // namespace emu
