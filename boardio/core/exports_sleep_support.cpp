// Placeholder: this export fails until the power schedule family replaces this file.
// Runs PowerScheduleGetSleepSupport under CMutex "GetDeviceSleepSupport".
#include "core/exports_common.h"

BOARDIO_API int GetDeviceSleepSupport(bool*) { return 0; }
