/* The public header is plain C. */
#include "boardlink/boardlink.h"

/* Uses the public header from C, so a C++-only construct there breaks the build; creates a handle,
   calls three exports, disposes it. */
int boardlink_header_check(void);

int boardlink_header_check(void) {
    void* handle = CreateTeskCHwIoManagerApiClass();
    bool ready = false;
    unsigned int length = 0;
    int result = _IsBridgeServiceReady(handle, &ready) + _Beep(handle, 1000, 10) +
                 _HwmBoardStrGetData(handle, 1, 0, &length);
    DisposeTeskCHwIoMgrApiClass(handle);
    return result;
}
