// Placeholder: this export fails until the board strings family replaces this file.
// Runs BoardStrGetData under CMutex "HwmBoardStrGetData".
#include "core/exports_common.h"

BOARDIO_API int HwmBoardStrGetData(int, char*, unsigned int*) { return 0; }
