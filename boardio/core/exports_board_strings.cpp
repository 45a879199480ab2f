// The board's identity texts, under the board lock; no controller needed.
#include "core/cmutex.h"
#include "core/exports_common.h"
#include "strings/board_strings.h"

using namespace boardio;

BOARDIO_API int HwmBoardStrGetData(int stringKind, char* buffer, unsigned int* length) {
    CMutex lock("HwmBoardStrGetData");
    return lock.ExecuteWith3Param(stringKind, buffer, length, &BoardStrGetData);
}
