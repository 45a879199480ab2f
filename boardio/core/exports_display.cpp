// Placeholder: these exports fail until the display backlight family replaces this file.
// Each runs Get/SetDisplayBackLightEnable, Get/SetDisplayBrightness under CMutex named after the export.
#include "core/exports_common.h"

BOARDIO_API int DISPLAYGetBackLightEnable(unsigned int, bool*) { return 0; }
BOARDIO_API int DISPLAYSetBackLightEnable(unsigned int, bool) { return 0; }
BOARDIO_API int DISPLAYGetBrightness(unsigned int, unsigned int*) { return 0; }
BOARDIO_API int DISPLAYSetBrightness(unsigned int, unsigned int) { return 0; }
