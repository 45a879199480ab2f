/*
 * libboardlink's flat interface, for programs without hardware rights: the
 * board operations of libboardmgr's handle interface, carried to boardlinkd
 * over message queues.
 *
 *   void* h = CreateTeskCHwIoManagerApiClass();  one client per process
 *   bool ready = false;
 *   _IsBridgeServiceReady(h, &ready);            register (again after
 *                                                boardlinkd restarted)
 *   _Beep(h, 2000, 200);
 *   DisposeTeskCHwIoMgrApiClass(h);
 *
 * Every `_` function takes the handle first and returns an int: 1 success,
 * 0 failure (also: no answer in time), -1 invalid argument, -2 board,
 * feature or id not supported, -4 the caller's buffer is too small. A null
 * handle gives 0 and touches no output. No exception leaves the interface.
 * One thread at a time.
 */
#ifndef BOARDLINK_BOARDLINK_H
#define BOARDLINK_BOARDLINK_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#define BOARDLINK_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* A new handle with the process's client (its log and queues). Null when
 * the client cannot be made, or while another handle of this process lives. */
BOARDLINK_API void* CreateTeskCHwIoManagerApiClass(void);
/* Tells boardlinkd the client is gone, removes the queues, releases the
 * handle; null is ignored. */
BOARDLINK_API void DisposeTeskCHwIoMgrApiClass(void* handle);

/* Registers the process with boardlinkd: 1 registered (and *ready set to
 * true), 0 refused or no answer, -65535 boardlinkd not reachable, -65534 a
 * queue of this process could not be made for lack of queue descriptors or
 * queue memory. *ready is never set to false. */
BOARDLINK_API int _IsBridgeServiceReady(void* handle, bool* ready);

/* --- beep, board strings and display
 * _Beep: frequency in Hz, duration in ms (at most 30000).
 * _HwmBoardStrGetData: id 1 manufacturer, 2 board name, 3 board revision,
 * 4 board serial number, 5 BIOS revision, 6 hardware revision, 7 platform
 * type; *length in: the buffer's size, out: the string's length as read
 * (its line feed counted; -4 when that does not fit). On 1 the buffer holds
 * the string and its terminating zero.
 * The display functions have no server: they return 0. */
BOARDLINK_API int _Beep(void* handle, unsigned int frequency, unsigned int duration);
BOARDLINK_API int _HwmBoardStrGetData(void* handle, int id, char* buffer, unsigned int* length);
BOARDLINK_API int _DisplayBackLightGetEnable(void* handle, unsigned int display, unsigned int* enable);
BOARDLINK_API int _DisplayBackLightSetEnable(void* handle, unsigned int display, unsigned int enable);
BOARDLINK_API int _DisplayGetBrightness(void* handle, unsigned int display, unsigned int* brightness);
BOARDLINK_API int _DisplaySetBrightness(void* handle, unsigned int display, unsigned int brightness);

/* --- board information */

/* --- power schedule */

/* --- fan control */

/* --- watchdog */

/* --- GPIO */

/* --- I2C */

/* --- USB power */

#ifdef __cplusplus
}
#endif

#endif /* BOARDLINK_BOARDLINK_H */
