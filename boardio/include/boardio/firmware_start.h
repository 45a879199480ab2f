/*
 * libboardio: a bound on when a thread's firmware operations may begin. A
 * daemon that serves other programs' calls (boardlinkd) answers a client
 * that stops waiting after a while; a fan or schedule change of its that
 * waited behind other callers' firmware operations until then must not be
 * written after the client was told it failed.
 */
#ifndef BOARDIO_FIRMWARE_START_H
#define BOARDIO_FIRMWARE_START_H

#include "boardio/boardio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* milliseconds non-zero: a firmware operation of the calling thread (a fan
 * mode, a curve, a power-on schedule, the reads that see one whole) that is
 * not let in within this many milliseconds from now is not run, and its call
 * fails; the first one let in ends the bound, so the rest of the thread's
 * work runs whole. 0: no bound (an operation waits for those before it). */
BOARDIO_API void Tesk_FirmwareStartWithin(unsigned int milliseconds);

/* Called on the calling thread with 1 when one of its firmware operations
 * begins to wait for the operations queued before it, and with 0 when it is
 * let in or gives up, for a caller that keeps account of its work's own time
 * (boardlinkd does not charge a user's request the time it waited for other
 * users' operations). Kept per thread; NULL: none. The hook must return at
 * once and call nothing of this library. */
typedef void (*Tesk_FirmwareWaitHook)(int waiting);
BOARDIO_API void Tesk_FirmwareWaitReport(Tesk_FirmwareWaitHook hook);

/* Runs fn(context) as one firmware operation named name: the firmware
 * operations fn makes on the calling thread run inside it, so every other
 * writer of the firmware's options comes wholly before or after all of them
 * (a change that sets the fan mode and then a curve). The calling thread's
 * start bound (Tesk_FirmwareStartWithin) applies to it as to one operation.
 * Returns fn's value, or 0 without running fn when the operation was not let
 * in (logged): a caller that must tell the two apart has fn record that it
 * ran. Every other firmware operation waits while fn runs, so fn must not
 * wait for another thread's or process's firmware work (a request to
 * boardlinkd included): that would wait for fn itself. */
BOARDIO_API int Tesk_FirmwareOperationRun(const char* name, int (*fn)(void* context), void* context);

#ifdef __cplusplus
}
#endif

#endif
