// Settings of config.xml whose values must never reach the log (the
// firmware setup's password). Log lines that show the file's text show
// these values masked.
#pragma once

#include <string>

namespace boardio {

// <Config><SetupPassword>...</SetupPassword>: the firmware setup's password.
inline constexpr const char* kSetupPasswordSetting = "SetupPassword";
inline constexpr const char* kMaskedSetting = "****";

// The XML text with the value of every secret setting replaced by the mask.
std::string MaskSecretSettings(const std::string& xmlText);

}  // namespace boardio
