// The failover side of the service as its start-up brings it up on a
// failover board: capability and flags, the WMI controller's init, the
// stored settings, the failover switch's init, the port manager, the
// loopback link and the failover rows of the wiring, then the display
// state re-issue. Intervals are the service's divided by `scale` (the
// heartbeat and discovery clocks count scaled seconds), so a run is quick
// and every interval keeps its proportion.
#pragma once

#include <memory>

namespace failoverpair {

struct FailoverSide;

// Null when the board is not a failover board.
std::unique_ptr<FailoverSide, void (*)(FailoverSide*)> startFailoverSide(int scale);

}  // namespace failoverpair
