#pragma once
#include <optional>
#include <string>

namespace emu {

// Puts a board's time zone in force for this process (TZ and tzset). With
// nullopt the zone the process had before any board changed it comes back.
void applyBoardTimeZone(const std::optional<std::string>& tz);

}  // namespace emu
