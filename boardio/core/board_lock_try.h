// Where a board lock found held is noted while Tesk_BoardLockTryOnce runs
// on this thread (null otherwise: a lock waits as it always does).
#pragma once

namespace boardio {

extern thread_local bool* t_boardLockTriedBusy;

}  // namespace boardio
