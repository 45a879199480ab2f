// Which display a display id belongs to.
#pragma once

#include <cstdint>

enum EdidType : int32_t {
    PRIMARY_EDID = 0,
    SECONDARY_EDID = 1,
};
