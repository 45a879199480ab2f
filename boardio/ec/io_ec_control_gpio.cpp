// GPIO slots of the EC back-end: the embedded controller's chip, each under a
// lock named after the operation.
#include "core/cmutex.h"
#include "ec/io_ec_control.h"
#include "gpio/ec_gpio.h"

namespace boardio {

// Hands driver to EcGpio untouched, like the other slots here, so which values are valid is
// decided there, not in this class.
int IoEcControl::GpioQueryId(unsigned int gpioId, int driver) {
    CMutex lock("GpioQueryId");
    return lock.ExecuteWith2Param(gpioId, driver, &EcGpio::GpioQueryId);
}

// The argument order must match EcGpio's parameter list: line id first, then the value or its
// pointer, driver last. The caller's pointer goes through without a null check.
int IoEcControl::GpioGetDirection(unsigned int gpioId, bool* isInput, int driver) {
    CMutex lock("GpioGetDirection");
    return lock.ExecuteWith3Param(gpioId, isInput, driver, &EcGpio::GpioGetDirection);
}

int IoEcControl::GpioSetDirection(unsigned int gpioId, bool input, int driver) {
    CMutex lock("GpioSetDirection");
    return lock.ExecuteWith3Param(gpioId, input, driver, &EcGpio::GpioSetDirection);
}

int IoEcControl::GpioGetLevel(unsigned int gpioId, bool* level, int driver) {
    CMutex lock("GpioGetLevel");
    return lock.ExecuteWith3Param(gpioId, level, driver, &EcGpio::GpioGetLevel);
}

int IoEcControl::GpioSetLevel(unsigned int gpioId, bool level, int driver) {
    CMutex lock("GpioSetLevel");
    return lock.ExecuteWith3Param(gpioId, level, driver, &EcGpio::GpioSetLevel);
}

// Takes no line id, so unlike its neighbours it cannot be aimed at a single GPIO.
int IoEcControl::GpioSetNodeExport(int driver) {
    CMutex lock("GpioSetNodeExport");
    return lock.ExecuteWith1Param(driver, &EcGpio::GpioSetNodeExport);
}

}  // namespace boardio
