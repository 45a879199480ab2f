// GPIO slots of the Super I/O back-end: the Super I/O chip, the IT8013
// expander and the extension header, each under a lock named after the
// operation.
#include "core/cmutex.h"
#include "core/firmware_operation.h"
#include "gpio/gpio_flags.h"
#include "gpio/sio_gpio.h"
#include "sio/io_sio_control.h"

namespace boardio {

int IoSioControl::GpioQueryId(unsigned int gpioId, int driver) {
    CMutex lock("GpioQueryId");
    return lock.ExecuteWith2Param(gpioId, driver, &SioGpio::GpioQueryId);
}

int IoSioControl::GpioGetDirection(unsigned int gpioId, bool* isInput, int driver) {
    CMutex lock("GpioGetDirection");
    return lock.ExecuteWith3Param(gpioId, isInput, driver, &SioGpio::GpioGetDirection);
}

int IoSioControl::GpioSetDirection(unsigned int gpioId, bool input, int driver) {
    CMutex lock("GpioSetDirection");
    return lock.ExecuteWith3Param(gpioId, input, driver, &SioGpio::GpioSetDirection);
}

int IoSioControl::GpioGetLevel(unsigned int gpioId, bool* level, int driver) {
    CMutex lock("GpioGetLevel");
    return lock.ExecuteWith3Param(gpioId, level, driver, &SioGpio::GpioGetLevel);
}

int IoSioControl::GpioSetLevel(unsigned int gpioId, bool level, int driver) {
    CMutex lock("GpioSetLevel");
    return lock.ExecuteWith3Param(gpioId, level, driver, &SioGpio::GpioSetLevel);
}

int IoSioControl::GpioSetNodeExport(int driver) {
    // The extension header's lines follow the firmware's answer, asked
    // first (the tool takes the board lock for itself, never inside a hold)
    // and once answered kept for the process (gpio_flags.h): an export waits
    // behind other firmware operations at most until then.
    if (driver == SioGpio::kExtendedDriver && !gpioflags::extGpioAnswered) GpioGetExtIoSupportByVORDAN(nullptr);
    CMutex lock("GpioSetNodeExport");
    return lock.ExecuteWith1Param(driver, &SioGpio::GpioSetNodeExport);
}

int IoSioControl::GpioGetExtIoSupportByVORDAN(bool* supported) {
    // The firmware's answer through the tool, which takes the board lock itself.
    FirmwareOperation op("GpioGetExtIoSupportByVORDAN");
    return op.Execute(&SioGpio::GpioGetExtIoSupportByVORDAN, supported);
}

}  // namespace boardio
