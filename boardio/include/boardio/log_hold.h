/*
 * libboardio: holding back a thread's info lines. A daemon that serves
 * other programs' calls (boardlinkd) holds back the info lines of the calls
 * of one that calls far more often than anyone reads, and writes one line
 * that counts them instead, so one caller cannot roll the board log's
 * history away. Error lines are never held back, nor are lines while the
 * log keeps debug lines.
 */
#ifndef BOARDIO_LOG_HOLD_H
#define BOARDIO_LOG_HOLD_H

#include "boardio/boardio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* hold non-zero: the calling thread's info lines are counted from now on,
 * not written; 0: written again. Returns how many were held back on this
 * thread since the last call, and starts that count again. */
BOARDIO_API unsigned int Tesk_LogHoldInfo(int hold);

#ifdef __cplusplus
}
#endif

#endif
