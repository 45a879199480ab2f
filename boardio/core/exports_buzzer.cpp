// Placeholder: these exports fail until the buzzer family replaces this file.
// TeskIoBeepByType: type 1, 2 SioBeep, 3 PchBeep, else Beep; TeskIoBeep: Beep; each under CMutex named after the
// export.
#include "core/exports_common.h"

BOARDIO_API int TeskIoBeepByType(int, unsigned int, unsigned int) { return 0; }
BOARDIO_API int TeskIoBeep(unsigned int, unsigned int) { return 0; }
