// Which power switches each switch layout (the "model type" the back-ends
// pass) lets the two families use. Bit i stands for switch i.
#pragma once

#include <cstdint>
#include <optional>

namespace boardio {

enum class UsbFamily { Ec, Sio };

struct UsbSwitchLayout {
    uint16_t single;      // switches a single switch or state operation accepts
    uint16_t groupWrite;  // switches a group switching may write (by mask), in ascending order
    uint16_t groupState;  // switches a group state read may report (by mask)
};

// The layout of a model type above 0; nullopt when the family does not
// support it (the Super I/O family knows only layout 5).
std::optional<UsbSwitchLayout> usbSwitchLayout(UsbFamily family, int modelType);

constexpr uint16_t switchBit(int switchNr) { return static_cast<uint16_t>(1u << switchNr); }

}  // namespace boardio
