#pragma once
#include "emu/board.h"

namespace emu {
// An embedded-controller board: the "IT5125 WDT" watchdog (no "timeleft"),
// five USB power switches and the port connectors that name their ports.
void ecUsbWatchdogBoard(const Board& board);
// A Super I/O board: the "NUVOTON Watchdog" watchdog with "timeleft" and
// seven USB power switches.
void sioUsbWatchdogBoard(const Board& board);
}  // namespace emu
