// Boards with GPIO chips, the GPIO NVRAM variable and DMI identity.
#pragma once

#include "emu/board.h"

namespace emu::boards {

// The embedded controller's chip "gpio_it5125": lines 0..7.
void ecGpioBoard(const Board& board);
// The Super I/O chip "gpio-nct6116d": lines 0..63 (the buzzer lines 33 and 53 among them).
void sioGpioBoard(const Board& board);
// The IT8013 expander "gpio_it8013" at 0..7 and the Super I/O chip's
// extension-header lines at 8..23.
void vordanGpioBoard(const Board& board);

}  // namespace emu::boards
