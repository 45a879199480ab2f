// The emulated board's firewall script: guardservice runs
// "<program directory>/firewall.sh" at start. On the board tree that path
// holds a placeholder (root's, mode 0644, so it passes the service's owner
// check but is never executed); the stand-in answers for it, records the
// call in the tree's tool log and changes no firewall.
#pragma once

#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::firewall {

inline constexpr const char* kScriptName = "firewall.sh";
// What the stand-in prints.
inline constexpr const char* kAnswer = "inbound UDP 9083, 9088, 45454 open (emulated board, nothing changed)";

// Places the placeholder in the program directory (a host path).
void placeScript(const Board& board, const std::string& programDir);

// The paths the script was run by, one per call, in order.
std::vector<std::string> calls(const Board& board);

}  // namespace emu::firewall
