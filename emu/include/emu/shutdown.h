// The emulated board's `shutdown`: nothing is ever powered off or restarted.
// A call that schedules a reboot or power-off is kept in the board tree
// (".emu/state/shutdown/scheduled"), a cancel ("-c") removes it, and a
// switch makes every call fail.
#pragma once

#include <optional>
#include <string>

#include "emu/board.h"

namespace emu::shutdown {

// What the last accepted call scheduled: "reboot +1", "poweroff now", ...;
// nullopt when nothing is scheduled.
std::optional<std::string> scheduled(const Board& board);

// While set, `shutdown` prints an error and exits 1, scheduling nothing.
void setFails(const Board& board, bool fails);

}  // namespace emu::shutdown
