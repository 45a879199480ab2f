#pragma once

#include "emu/board.h"

namespace emu {

// The platform's two driver devices: the WMI HDMI/LED device and the
// hardware watchdog device, in their factory state.
void addDriverDevices(const Board& board);

}  // namespace emu
