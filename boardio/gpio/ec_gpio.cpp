/*
 * Serves the GPIO lines of driver value 3 by passing kFamily to the shared gpioline steps. After a
 * set, gpioline calls back GpioConfigUpdate, which reads the lines through this class's own
 * getters and stores them. The nodes have to be exported first, since gpioline refuses a line that
 * has none.
 */
#include "gpio/ec_gpio.h"

#include <cstdio>

#include "config/log_tags.h"
#include "gpio/chip_export.h"
#include "gpio/gpio_attr.h"
#include "gpio/gpio_line_ops.h"
#include "gpio/gpio_store.h"
#include "platform/files.h"

namespace boardio {
namespace {

constexpr int kEcDriver = 3;

bool serves(int driver) { return driver == kEcDriver; }

const gpioline::Family kFamily{ECGPIO_LOG_TAG, serves, EcGpio::GpioConfigUpdate};

}  // namespace

int EcGpio::GpioQueryId(unsigned int gpioId, int driver) { return gpioline::query(kFamily, gpioId, driver); }
int EcGpio::GpioGetDirection(unsigned int gpioId, bool* isInput, int driver) {
    return gpioline::getDirection(kFamily, gpioId, isInput, driver);
}
int EcGpio::GpioSetDirection(unsigned int gpioId, bool input, int driver) {
    return gpioline::setDirection(kFamily, gpioId, input, driver);
}
int EcGpio::GpioGetLevel(unsigned int gpioId, bool* high, int driver) {
    return gpioline::getLevel(kFamily, gpioId, high, driver);
}
int EcGpio::GpioSetLevel(unsigned int gpioId, bool high, int driver) {
    return gpioline::setLevel(kFamily, gpioId, high, driver);
}

int EcGpio::GpioConfigUpdate(int driver) {
    return storeGpioState(7, driver, EcGpio::GpioGetDirection, EcGpio::GpioGetLevel);
}

bool EcGpio::QueryGpioDeviceExists(int driver, unsigned int gpioId, char* path, size_t pathSize) {
    std::string node = gpioNodePath(gpioId);
    // Filled before the driver is checked, so the caller gets the node name with a false result
    // too. A short buffer cuts only this copy; the check below uses the full path.
    if (path && pathSize > 0) std::snprintf(path, pathSize, "%s", node.c_str());
    return serves(driver) && platform::exists(node);
}

int EcGpio::GpioSetIT5125NodeExport() { return exportChipLines("gpio_it5125"); }

int EcGpio::GpioSetNodeExport(int driver) {
    if (!serves(driver)) return -2;
    int result = GpioSetIT5125NodeExport();
    // A failed export leaves the store switch as it was.
    if (result == 1) applyStoreDisable(kFamily.tag);
    return result;
}

}  // namespace boardio
