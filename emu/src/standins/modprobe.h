#pragma once
#include "emu/standin.h"

namespace emu {
// `modprobe NAME...`: loads the modules, which then show in /sys/module as
// the kernel shows them (dashes as underscores). Modules listed in the
// tree's .emu/state/modprobe-missing (one a line) are not found: an error on
// stderr, exit 1. Prints nothing on stdout, as modprobe does.
platform::RunResult modprobeStandIn(const Board& board, const std::vector<std::string>& argv,
                                    const platform::RunOptions& options);
}  // namespace emu
