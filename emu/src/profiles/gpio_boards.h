// Boards with GPIO chips, the GPIO NVRAM variable and DMI identity.
#pragma once

#include <vector>

#include "emu/board.h"
#include "emu/profiles.h"

namespace emu::boards {

// The embedded controller's chip "gpio_it5125": lines 0..7.
void ecGpioBoard(const Board& board);
// The Super I/O chip "gpio-nct6116d": lines 0..63 (the buzzer lines 33 and 53 among them).
void sioGpioBoard(const Board& board);
// The IT8013 expander "gpio_it8013" at 0..7 and the Super I/O chip's
// extension-header lines at 8..23.
// The extension header starts in GPIO mode ("LPTToGPIOMode" 1).
void vordanGpioBoard(const Board& board);

// "ec-gpio", "sio-gpio" and "vordan-gpio", registered in profiles.cpp.
std::vector<Profile> gpioBoardProfiles();

}  // namespace emu::boards
