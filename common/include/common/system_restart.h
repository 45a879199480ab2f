// Restart of the whole machine after a settings file had to be restored:
// the reboot is scheduled a minute ahead, so the program carries on and its
// log lines reach the disk first.
#pragma once

namespace common {

// Runs "shutdown -r +1" (an argument vector, no shell). True when the tool
// ran and accepted the request.
bool scheduleReboot();

}  // namespace common
