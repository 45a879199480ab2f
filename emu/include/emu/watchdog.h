// The emulated kernel watchdog: "/dev/watchdogN" with its class directory
// "/sys/class/watchdog/watchdogN" (attributes "identity", "state", "timeout",
// "max_timeout" and, when the driver offers it, "timeleft").
//
// It behaves like the Linux watchdog device: opening starts it, one opener
// at a time (EBUSY otherwise), WDIOC_SETTIMEOUT and WDIOC_KEEPALIVE restart
// the countdown (a timeout above "max_timeout" fails with EINVAL and changes
// nothing), and it stops only when "V" was written before the close.
// Its state lives in the board tree, so every process on the board sees one
// device, and its countdown runs on the board's clock (virtual sleeps and
// Board::advanceClock move it). When the countdown runs out it records a
// "would-reset" event; nothing ever happens to the machine running it. The
// countdown is looked at whenever the device or its attributes are used and
// by watchdogStatus().
#pragma once

#include <string>

#include "emu/board.h"

namespace emu {

struct WatchdogLayout {
    std::string devicePath = "/sys/devices/platform/watchdog";  // the driver's platform device
    int index = 0;                                              // watchdogN
    std::string identity;                                       // first line of "identity"
    bool timeleft = true;                                       // offer the "timeleft" attribute
    int timeout = 60;                                           // seconds until set otherwise
    int maxTimeout = 65535;                                     // the largest timeout the driver takes
};

// Lays out watchdogN: the device directory with its attributes and the
// class link. Returns the class path "/sys/class/watchdog/watchdogN".
std::string addWatchdog(const Board& board, const WatchdogLayout& layout);

struct WatchdogStatus {
    bool running = false;
    bool held = false;  // a process has the device open
    int timeout = 0;
    int timeleft = 0;
    int expiries = 0;  // would-reset events so far
};

// The device's state now; a countdown that ran out is recorded first.
// `name` is "watchdogN".
WatchdogStatus watchdogStatus(const Board& board, const std::string& name);

}  // namespace emu
