/*
 * Holds the process-wide GPIO flags, packs the lines' directions and levels into two bit masks for
 * the configuration, and turns that storing off when the configuration says so.
 */
#include "gpio/gpio_store.h"

#include <string>

#include "config/config_store.h"
#include "config/log.h"
#include "gpio/gpio_flags.h"

namespace boardio {

namespace gpioflags {
bool bUpdateConfig = true;
std::atomic<bool> extGpioSupport{false};
std::atomic<bool> extGpioAnswered{false};
}  // namespace gpioflags

int storeGpioState(unsigned int lastLine, int driver, GpioGetFn getDirection, GpioGetFn getLevel) {
    int directions = 0, levels = 0;
    for (unsigned int line = 0; line <= lastLine; ++line) {
        bool input = false, high = false;
        if (getDirection(line, &input, driver) != 1 || getLevel(line, &high, driver) != 1) return 0;
        if (input) directions |= 1 << line;
        if (high) levels |= 1 << line;
    }
    return ConfigSetGpioData(1, directions, levels) == 1 ? 1 : 0;
}

// Only ever clears the switch: a failed read or any other value leaves it as it was and does not
// turn storing on again.
void applyStoreDisable(const char* tag) {
    const std::string names[1] = {"StoreDisable"};
    std::string values[1];
    if (ConfigGetDataByTagName("GPIO", 1, names, values, nullptr) == 1 && values[0] == "Y")
        gpioflags::bUpdateConfig = false;
    Log_Debug(tag, "Restore Gpio %s", gpioflags::bUpdateConfig ? "ON" : "OFF");
}

}  // namespace boardio
