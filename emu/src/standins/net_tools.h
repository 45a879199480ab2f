#pragma once
#include "emu/standin.h"

namespace emu {
// `ip route get ...` and `ping ...` run for real inside the test's own
// network namespace (emu/net_tools.h); refused anywhere else.
platform::RunResult ipStandIn(const Board& board, const std::vector<std::string>& argv,
                              const platform::RunOptions& options);
platform::RunResult pingStandIn(const Board& board, const std::vector<std::string>& argv,
                                const platform::RunOptions& options);
}  // namespace emu
