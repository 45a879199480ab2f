// Two failover boards set up as a configured pair: failover on, fully
// configured, the pair table of both, a display id each, the WMI device in
// persistent display mode. Shared by the two-device test and benchmark.
#pragma once

#include <string>

#include "emu/board.h"

namespace failoverpair {

// The device key of a board (from its machine id).
std::string keyOf(const emu::Board& board);

// configDir: the service's schemas and default copies (service/config).
void preparePair(const emu::Board& a, const emu::Board& b, const std::string& configDir);

// Where the first device notes when each step began (board clock, ns).
inline constexpr const char* kPhasesFile = "/run/failover-pair-phases";

// Hot-plug reads of the board's WMI device so far: one a poll cycle of the
// service's WMI worker.
int hotPlugReads(const emu::Board& board);

}  // namespace failoverpair
