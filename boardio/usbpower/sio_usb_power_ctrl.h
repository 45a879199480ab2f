// USB power switches of Super I/O boards (layout 5 only).
#pragma once

#include <cstdint>

namespace boardio {

class SioUsbPowerCtrl {
public:
    static int EnableUsbPowerSingle(int switchNr, bool isEnable, int modelType);
    static int EnableUsbPowerGroup(uint16_t supportSW, uint16_t states, int modelType);
    static int GetUsbPowerStatusSingle(int switchNr, bool* isEnable, int modelType);
    static int GetUsbPowerStatusGroup(uint16_t supportSW, uint16_t* states, int modelType);
};

}  // namespace boardio
