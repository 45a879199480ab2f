// The WMI controller's watchdog-off request to the keeper (the switch-off
// before the restart after a display-mode change).
#pragma once

namespace WatchDogTimer {
class WatchDogTimerController;
}
namespace WmiC {
class WmiController;
}

namespace src {

// A reference cannot be queued across threads, so the request carries
// copies of the settings and the directory and an answer record of its own.
// Emitted in the keeper's thread it runs at once, before the restart that
// follows it; from another thread it is queued to the keeper's.
void connectWmiDisableRequest(WmiC::WmiController* wmi, WatchDogTimer::WatchDogTimerController* keeper);

}  // namespace src
