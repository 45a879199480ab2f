// panelapp's door to the EAPI library. Every operation returns the
// library's status (0 success).
#pragma once

#include <cstdint>

class iTeskApiMgr {
public:
    virtual ~iTeskApiMgr() = default;
    virtual uint32_t Initialize() = 0;
    virtual uint32_t UnInitialize() = 0;
    // The board's product kind.
    virtual uint32_t ApiGetDeviceProductInfo(int* productKind) = 0;
    // Whether the board offers a feature (4 GPIO, 5 fan, 7 USB power, 10 buzzer).
    virtual uint32_t ApiGetFunctionSupport(bool* supported, int function) = 0;
};
