// The device steps both watchdog back-ends share: open the watchdog found
// by identity, act, close. Results: 1 done, 0 the device refused the
// request, -2 no such watchdog or it could not be opened. Failures are
// logged under the caller's tag and function name.
#pragma once

namespace boardio::wdtops {

// Starts the watchdog (opening starts it) and sets its timeout; the close
// leaves it running with the new timeout.
int startWithTimeout(const char* identity, const char* tag, const char* function, int seconds);
int keepAlive(const char* identity, const char* tag, const char* function);
// Magic close: the watchdog stops.
int stop(const char* identity, const char* tag, const char* function);

}  // namespace boardio::wdtops
