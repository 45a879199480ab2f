/*
 * libboardio: holding back a thread's info lines. A daemon that serves
 * other programs' calls (boardlinkd) holds back the info lines of the calls
 * of one that calls far more often than anyone reads, and writes one line
 * that counts them instead, so one caller cannot roll the board log's
 * history away. Of its error lines (those of the layers below included) the
 * first of each kind a second is written and the rest are counted with the
 * held lines; nothing is held back while the log keeps debug lines.
 */
#ifndef BOARDIO_LOG_HOLD_H
#define BOARDIO_LOG_HOLD_H

#include "boardio/boardio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* hold non-zero: the calling thread's info lines, and its error lines of a
 * kind (the line's start, digits left out) already written in this second
 * by a thread that holds lines back, are counted from now on, not written;
 * 0: written again. Returns how many were held back on this thread since
 * the last call, and starts that count again. */
BOARDIO_API unsigned int Tesk_LogHoldInfo(int hold);

#ifdef __cplusplus
}
#endif

#endif
