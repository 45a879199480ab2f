// Process-wide GPIO state, guarded by the board lock its users run under.
#pragma once

namespace boardio::gpioflags {

// Store the lines' state in config.xml after each successful set; turned
// off for good by an export that finds StoreDisable "Y".
extern bool bUpdateConfig;
// The extension header is in GPIO mode, as last learned from the firmware.
extern bool extGpioSupport;

}  // namespace boardio::gpioflags
