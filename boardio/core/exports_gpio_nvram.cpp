// The stored GPIO state in the firmware's variable store, under the board lock.
#include "core/cmutex.h"
#include "core/exports_common.h"
#include "efi/gpio_nvram.h"

using namespace boardio;

BOARDIO_API int HwmSetGpioNvramData(int directions, int levels) {
    CMutex lock("HwmSetGpioNvramData");
    return lock.ExecuteWith2Param(directions, levels, &NvramSetGpioData);
}
