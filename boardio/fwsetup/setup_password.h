// The firmware setup's password, which the bridge hands to the tool once per
// process to unlock it. It is a setting, read from config.xml:
//
//   <Config>
//       <SetupPassword>....</SetupPassword>
//
// and falls back to the firmware's factory password when not set. It is read
// without the store's debug lines, and the store masks it where it logs the
// file's text (config/secret_settings.h), so it never reaches the log.
#pragma once

#include <string>

#include "config/secret_settings.h"

namespace boardio {

inline constexpr const char* kDefaultSetupPassword = "tkio";

std::string FwSetupPassword();

}  // namespace boardio
