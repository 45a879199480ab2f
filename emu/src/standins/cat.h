#pragma once
#include "emu/standin.h"

namespace emu {
// `cat FILE...` on board paths: prints the mapped files, 1 when one is missing.
platform::RunResult catStandIn(const Board& board, const std::vector<std::string>& argv,
                               const platform::RunOptions& options);
}  // namespace emu
