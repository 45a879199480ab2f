/*
 * Turns a family and model type into the three masks that limit switch operations. A mask of 0x1F
 * admits switches 0 to 4, and 0x3FF admits all ten. Callers must test for nullopt before reading a
 * mask.
 */
#include "usb_switch_layout.h"

namespace boardio {

std::optional<UsbSwitchLayout> usbSwitchLayout(UsbFamily family, int modelType) {
    if (family == UsbFamily::Sio) {
        if (modelType != 5) return std::nullopt;
        return UsbSwitchLayout{0x7F, 0x7F, 0x7F};
    }
    switch (modelType) {
        case 2:
            return UsbSwitchLayout{0xFF, 0xFF, 0xFF};
        case 3:
            return UsbSwitchLayout{0x3FF, 0x3FF, 0x3FF};
        case 4:  // switch 0 only as part of a group
            return UsbSwitchLayout{0xFE, 0xFF, 0xFF};
        case 6:
            return UsbSwitchLayout{0x03, 0x03, 0x03};
        default:  // 1, 5 and every other layout
            return UsbSwitchLayout{0x1F, 0x1F, 0x1F};
    }
}

}  // namespace boardio
