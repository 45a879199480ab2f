/*
 * libboardio: board calls that never wait for the board lock. A daemon that
 * answers many programs on one loop (boardlinkd) runs a short read there
 * when the lock is free, and hands it to a thread of its own only when
 * another holds the lock (a tool call holds it up to 30 s).
 */
#ifndef BOARDIO_BOARD_LOCK_TRY_H
#define BOARDIO_BOARD_LOCK_TRY_H

#include "boardio/boardio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Runs fn(context) on the calling thread, where every board lock it takes is
 * tried once and not waited for. *busy (when not NULL) is set to 1 when one
 * was found held: that step did not run and gave its "lock not obtained"
 * result, so the caller runs fn again where it may wait; else 0. Returns
 * fn's value (0 without fn). */
BOARDIO_API int Tesk_BoardLockTryOnce(int (*fn)(void* context), void* context, int* busy);

#ifdef __cplusplus
}
#endif

#endif
