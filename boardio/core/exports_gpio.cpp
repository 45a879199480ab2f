// GPIO pins: slots 4 to 10; the stored GPIO settings under the board lock.
#include "config/config_store.h"
#include "core/cmutex.h"
#include "core/exports_common.h"

using namespace boardio;

namespace {

// A board without usable GPIO answers -2 before any back-end code runs.
template <class Op>
int withGpio(Op&& op) {
    // The order of checks fixes the answer: no controller gives 0, then a board without GPIO gives
    // -2, and only then does op test its pointers. A null output on such a board therefore gives
    // -2, not -1.
    return withBackEnd([&](IoController& controller, IoControlBase& io) {
        if (controller.gpioType() == GPIO_TYPE_NOT_SUPPORT) return -2;
        return op(io);
    });
}

}  // namespace

BOARDIO_API int GPIOnQueryId(unsigned int gpioId, int driver) {
    // Uses withBackEnd rather than withGpio, so the query reaches the back-end even when the
    // controller's type is GPIO_TYPE_NOT_SUPPORT, where the other pin calls stop at -2.
    return withBackEnd([&](IoController&, IoControlBase& io) { return io.GpioQueryId(gpioId, driver); });
}

BOARDIO_API int GPIOnGetDirection(unsigned int gpioId, bool* isInput, int driver) {
    return withGpio(
        [&](IoControlBase& io) { return anyNull(isInput) ? -1 : io.GpioGetDirection(gpioId, isInput, driver); });
}

BOARDIO_API int GPIOnSetDirection(unsigned int gpioId, bool input, int driver) {
    return withGpio([&](IoControlBase& io) { return io.GpioSetDirection(gpioId, input, driver); });
}

BOARDIO_API int GPIOnGetLevel(unsigned int gpioId, bool* level, int driver) {
    return withGpio([&](IoControlBase& io) { return anyNull(level) ? -1 : io.GpioGetLevel(gpioId, level, driver); });
}

BOARDIO_API int GPIOnSetLevel(unsigned int gpioId, bool level, int driver) {
    return withGpio([&](IoControlBase& io) { return io.GpioSetLevel(gpioId, level, driver); });
}

BOARDIO_API int GPIOnExport(int driver) {
    return withGpio([&](IoControlBase& io) { return io.GpioSetNodeExport(driver); });
}

BOARDIO_API int GetDeviceExtIoSupportByVORDAN(bool* supported) {
    // Has no driver argument, yet still passes through withGpio, so -2 is possible here too.
    return withGpio(
        [&](IoControlBase& io) { return anyNull(supported) ? -1 : io.GpioGetExtIoSupportByVORDAN(supported); });
}

BOARDIO_API int HwmGetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable) {
    CMutex lock("HwmGetGpioConfigData");
    // Reads stored settings, so no controller is needed and -2 is never produced by this wrapper.
    // If the lock is not obtained the result is 0 and the four outputs stay as they were.
    return lock.ExecuteWith4Param(switchOn, directions, levels, storeDisable, &ConfigGetGpioData);
}

BOARDIO_API int HwmSetGpioConfigData(int switchOn, int directions, int levels) {
    CMutex lock("HwmSetGpioConfigData");
    return lock.ExecuteWith3Param(switchOn, directions, levels, &ConfigSetGpioData);
}
