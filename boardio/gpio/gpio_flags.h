// Process-wide GPIO state. The store switch is guarded by the board lock
// its users run under; the extension header's answer is written by the
// firmware question, which runs outside that lock, so it is atomic.
#pragma once

#include <atomic>

namespace boardio::gpioflags {

// Store the lines' state in config.xml after each successful set; turned
// off for good by an export that finds StoreDisable "Y".
extern bool bUpdateConfig;
// The extension header is in GPIO mode, as last learned from the firmware.
extern std::atomic<bool> extGpioSupport;
// The firmware answered the last asking of that question. The header's mode
// is a setting of the firmware's setup, which nothing in the suite writes and
// which takes effect at a restart: an export asks only until it is answered.
extern std::atomic<bool> extGpioAnswered;

}  // namespace boardio::gpioflags
