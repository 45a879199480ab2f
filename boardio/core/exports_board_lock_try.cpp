// Board calls tried once at the board lock (boardio/board_lock_try.h).
#include "boardio/board_lock_try.h"
#include "core/board_lock_try.h"

namespace boardio {
thread_local bool* t_boardLockTriedBusy = nullptr;
}  // namespace boardio

BOARDIO_API int Tesk_BoardLockTryOnce(int (*fn)(void* context), void* context, int* busy) {
    bool found = false;
    int result = 0;
    if (fn) {
        // Restored on every way out, so an exception leaves no thread trying once for good.
        struct Scope {
            bool* outer = boardio::t_boardLockTriedBusy;
            explicit Scope(bool* found) { boardio::t_boardLockTriedBusy = found; }
            ~Scope() { boardio::t_boardLockTriedBusy = outer; }
        } scope(&found);
        result = fn(context);
    }
    if (busy) *busy = found ? 1 : 0;
    return result;
}
