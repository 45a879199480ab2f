// The emulated board's `reboot`: nothing restarts. The call itself is the
// record (the board's tool log, as for every tool).
#pragma once

#include <string>
#include <vector>

#include "emu/board.h"
#include "platform/host.h"

namespace emu {

platform::RunResult rebootStandIn(const Board& board, const std::vector<std::string>& argv,
                                  const platform::RunOptions& options);

}  // namespace emu
