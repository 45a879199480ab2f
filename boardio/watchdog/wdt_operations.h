// The device steps both watchdog back-ends share: open the watchdog found
// by identity, act, close. Results: 1 done, 0 the device refused the
// request, -2 no such watchdog or it could not be opened. Failures are
// logged under the caller's tag and function name.
#pragma once

namespace boardio::wdtops {

// The timeouts a watchdog device takes (seconds).
inline constexpr int kMinTimeout = 1;
inline constexpr int kMaxTimeout = 65535;

// Starts the watchdog (opening starts it) and sets its timeout; the close
// leaves it running with the new timeout. A timeout outside the device's
// range gives -1 and the device is not opened. A timeout the driver refuses
// gives 0, and a watchdog that was stopped before is stopped again.
int startWithTimeout(const char* identity, const char* tag, const char* function, int seconds);
// Restarts the countdown of a running watchdog. One that is not running
// (its "state" attribute) gives 0 and is not opened, so it stays stopped;
// an unreadable state gives 0, a missing class directory -2.
int keepAlive(const char* identity, const char* tag, const char* function);
// Magic close: the watchdog stops.
int stop(const char* identity, const char* tag, const char* function);

}  // namespace boardio::wdtops
