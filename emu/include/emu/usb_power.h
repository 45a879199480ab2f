// The emulated USB power-switch driver: the folder
// "/sys/kernel/oem_gpio_usb_power" with one attribute "usb_power_switchN" per
// switch. Writing 1 or 0 powers or cuts the switch and is recorded in the
// board's event log ("usb-power usb_power_switchN 1"); reading gives "1" or "0".
#pragma once

#include <vector>

#include "emu/board.h"

namespace emu {

inline constexpr const char* kUsbPowerDir = "/sys/kernel/oem_gpio_usb_power";

// Creates switches 0..count-1, all powered.
void addUsbPowerSwitches(const Board& board, int count);

struct UsbPowerWrite {
    int switchNr;
    int value;
    bool operator==(const UsbPowerWrite&) const = default;
};

// Every switch write on the board so far, in order.
std::vector<UsbPowerWrite> usbPowerWrites(const Board& board);

// The board clock's offset (ns, what virtual sleeps add up to) at each of
// those writes.
std::vector<long long> usbPowerWriteTimes(const Board& board);

}  // namespace emu
