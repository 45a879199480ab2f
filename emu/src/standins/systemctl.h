#pragma once
#include "emu/standin.h"

namespace emu {
// `systemctl` for the verbs the suite uses (is-enabled, enable, disable,
// start, stop, is-active, status, daemon-reload), answered from the board's
// units (emu/systemd.h) with systemctl's words and exit codes.
platform::RunResult systemctlStandIn(const Board& board, const std::vector<std::string>& argv,
                                     const platform::RunOptions& options);
}  // namespace emu
