// The kernel's sysfs GPIO class on the emulated board. A chip is a device
// folder whose path carries the driver's chip name, with
// "gpio/gpiochip<base>" holding "base", "ngpio" and "label", linked from
// "/sys/class/gpio/gpiochip<base>". Writing a line number to
// "/sys/class/gpio/export" makes "/sys/class/gpio/gpio<N>" (a link into the
// chip's device folder) with "direction" ("in") and "value" ("0"); writing
// "out" to direction drives the line low, as the kernel does.
#pragma once

#include <string>

#include "emu/board.h"

namespace emu {

// Lays out one chip (and the class folder's export/unexport files).
void addGpioChip(const Board& board, const std::string& devicePath, int base, int ngpio);

// An exported line as the kernel would show it, without going through export.
void addGpioLine(const Board& board, int line, const std::string& direction = "in", int value = 0);

}  // namespace emu
