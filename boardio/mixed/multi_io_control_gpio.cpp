// Mixed back-end GPIO (slots 4-10): the chip the GPIO I/O type names. On
// the EC side slot 10 answers "no extension" without lock or hardware.
#include "mixed/multi_io_control.h"

namespace boardio {

int MultiIoControl::GpioQueryId(unsigned int gpioId, int driver) {
    return chip(static_cast<IO_TYPE>(gpioIoType)).GpioQueryId(gpioId, driver);
}
int MultiIoControl::GpioGetDirection(unsigned int gpioId, bool* isInput, int driver) {
    return chip(static_cast<IO_TYPE>(gpioIoType)).GpioGetDirection(gpioId, isInput, driver);
}
int MultiIoControl::GpioSetDirection(unsigned int gpioId, bool input, int driver) {
    return chip(static_cast<IO_TYPE>(gpioIoType)).GpioSetDirection(gpioId, input, driver);
}
int MultiIoControl::GpioGetLevel(unsigned int gpioId, bool* level, int driver) {
    return chip(static_cast<IO_TYPE>(gpioIoType)).GpioGetLevel(gpioId, level, driver);
}
int MultiIoControl::GpioSetLevel(unsigned int gpioId, bool level, int driver) {
    return chip(static_cast<IO_TYPE>(gpioIoType)).GpioSetLevel(gpioId, level, driver);
}
int MultiIoControl::GpioSetNodeExport(int driver) {
    return chip(static_cast<IO_TYPE>(gpioIoType)).GpioSetNodeExport(driver);
}
int MultiIoControl::GpioGetExtIoSupportByVORDAN(bool* supported) {
    return chip(static_cast<IO_TYPE>(gpioIoType)).GpioGetExtIoSupportByVORDAN(supported);
}

}  // namespace boardio
