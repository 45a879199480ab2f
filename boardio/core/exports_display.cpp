// Display backlight exports: the backlight functions under a board lock
// named after the export; no controller needed.
#include "core/cmutex.h"
#include "core/exports_common.h"
#include "display/display_backlight.h"

using namespace boardio;

BOARDIO_API int DISPLAYGetBackLightEnable(unsigned int id, bool* enabled) {
    // Checked before the lock is built, so a null output gives -1 without opening the semaphore or
    // waiting for its holder.
    if (anyNull(enabled)) return -1;
    CMutex lock("DISPLAYGetBackLightEnable");
    // When the lock is not obtained this returns 0 and the backlight function never runs, so
    // enabled keeps whatever the caller had in it.
    return lock.ExecuteWith2Param(id, enabled, &GetDisplayBackLightEnable);
}

BOARDIO_API int DISPLAYSetBackLightEnable(unsigned int id, bool enabled) {
    CMutex lock("DISPLAYSetBackLightEnable");
    return lock.ExecuteWith2Param(id, enabled, &SetDisplayBackLightEnable);
}

BOARDIO_API int DISPLAYGetBrightness(unsigned int id, unsigned int* brightness) {
    if (anyNull(brightness)) return -1;
    CMutex lock("DISPLAYGetBrightness");
    return lock.ExecuteWith2Param(id, brightness, &GetDisplayBrightness);
}

BOARDIO_API int DISPLAYSetBrightness(unsigned int id, unsigned int brightness) {
    CMutex lock("DISPLAYSetBrightness");
    // Nothing is range-checked on this side: id and brightness reach SetDisplayBrightness exactly
    // as passed.
    return lock.ExecuteWith2Param(id, brightness, &SetDisplayBrightness);
}
