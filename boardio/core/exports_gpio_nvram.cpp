// Placeholder: this export fails until the GPIO NVRAM family replaces this file.
// Runs NvramSetGpioData under CMutex "HwmSetGpioNvramData".
#include "core/exports_common.h"

BOARDIO_API int HwmSetGpioNvramData(int, int) { return 0; }
