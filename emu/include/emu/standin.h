// Stand-ins for outside tools. Each call is recorded in the board tree and
// answered from the tree's state; nothing runs on the build machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "emu/board.h"
#include "platform/host.h"

namespace emu {

using StandIn =
    std::function<platform::RunResult(const Board&, const std::vector<std::string>& argv, const platform::RunOptions&)>;

struct StandInEntry {
    std::string program;  // the basename of argv[0] it answers for
    StandIn answer;
};

// Every stand-in the emulated board knows (emu/src/standins.cpp).
std::vector<StandInEntry> makeStandIns();

// Result helpers for stand-ins.
platform::RunResult exitWith(int code, std::string output = {});
// The same with error output, put after the output when the caller merges
// the two streams.
platform::RunResult exitWith(int code, std::string output, const std::string& errorOutput,
                             const platform::RunOptions& options);

}  // namespace emu
