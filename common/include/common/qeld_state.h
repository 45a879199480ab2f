// The configuration state of a device, as the wizard sends it, the service
// stores and announces, and the desktop application shows it.
#pragma once

#include <cstdint>

enum QELD_STATE : int32_t {
    NOT_CONFIGURED = 0,
    CONFIG_IN_PROGRESS = 1,
    PERSISTENT_MODE_DISABLE = 2,
    PRIMARY_CONFIGURED = 3,
    PARTIAL_CONFIG = 5,
    FULLY_CONFIGURED = 6,
    PERSISTENT_MODE_ENABLE = 7,
    // Commands of the wizard; never stored as a state.
    CONFIG_START = 8,
    CONFIG_END = 9,
    RESET_KYB = 10,
};
