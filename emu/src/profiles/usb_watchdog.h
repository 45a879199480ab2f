#pragma once
#include <vector>

#include "emu/profiles.h"

namespace emu {
// "ec-usb-watchdog": an embedded-controller board with the "IT5125 WDT"
// watchdog (no "timeleft"), five USB power switches, the port connectors
// that name their ports and the firmware options that enable them.
// "sio-usb-watchdog": a Super I/O board with the "NUVOTON Watchdog"
// watchdog (with "timeleft") and seven USB power switches.
std::vector<Profile> usbWatchdogProfiles();
}  // namespace emu
