// The embedded controller's GPIO chip ("gpio_it5125"), GPIO driver value 3.
#pragma once

#include <cstddef>

namespace boardio {

class EcGpio {
public:
    static int GpioQueryId(unsigned int gpioId, int driver);
    static int GpioGetDirection(unsigned int gpioId, bool* isInput, int driver);
    static int GpioSetDirection(unsigned int gpioId, bool input, int driver);
    static int GpioGetLevel(unsigned int gpioId, bool* high, int driver);
    static int GpioSetLevel(unsigned int gpioId, bool high, int driver);
    static int GpioSetNodeExport(int driver);
    static int GpioConfigUpdate(int driver);
    // True when the driver is 3 and the line's node exists; path gets the node.
    static bool QueryGpioDeviceExists(int driver, unsigned int gpioId, char* path, size_t pathSize);
    static int GpioSetIT5125NodeExport();
};

}  // namespace boardio
