// Whether the kernel offers suspend to RAM; needs no controller.
#include "core/cmutex.h"
#include "core/exports_common.h"
#include "schedule/power_schedule_task.h"

using namespace boardio;

BOARDIO_API int GetDeviceSleepSupport(bool* supported) {
    if (anyNull(supported)) return -1;
    CMutex lock("GetDeviceSleepSupport");
    return lock.ExecuteWith1Param(supported, &powerscheduletask::PowerScheduleGetSleepSupport);
}
