// The emulated board's `ip` and `ping`. Both record every call; they run the
// real tool only inside the private network namespace boardemu-nsrun made
// for the test, and only after the test has allowed it there. Anywhere else
// they refuse (exit 2, nothing run), so a check can never send a packet on
// the machine's own network.
//
// `ip` answers only route queries (`ip route get ...`): nothing a check runs
// may change a link. `ping` can be made to answer late.
#pragma once

#include <chrono>

#include "emu/board.h"

namespace emu::nettools {

// Allows the real tools in the calling process's network namespace, when
// that is the private one of boardemu-nsrun; false (nothing allowed)
// otherwise.
bool allowRealToolsHere(const Board& board);

// Every later `ping` answers this much later than the tool itself (zero:
// as the tool does). A delay at or over the caller's time-out ends the call
// as timed out, without an answer.
void setPingDelay(const Board& board, std::chrono::milliseconds delay);

}  // namespace emu::nettools
