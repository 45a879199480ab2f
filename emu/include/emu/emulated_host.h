#pragma once

#include <string>

#include "emu/board.h"
#include "platform/host.h"

namespace emu {

// The emulated host for a board tree; aborts (strict mode) when root is not
// a tree made by the emulator: a process that asked for the emulated board
// must never fall through to the real machine.
platform::Host* hostForTree(const std::string& root);

// Strict-mode failure: recorded in the tree, printed, and the process aborts.
[[noreturn]] void strictViolation(const std::string& what);

}  // namespace emu
