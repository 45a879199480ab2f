// The boards the service supports, by board code: the first five characters
// of the BIOS version. One row per board with the features that set it
// apart. Whether a board offers player failover is not a column: that list
// is the player-failover settings file.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

struct KybBoardRow {
    std::string_view code;       // five characters: capitals, digits, '_'
    bool advancedSettings;       // the advanced watchdog settings are offered
    bool alwaysEnabledWdt;       // the watchdog is always on
    bool hardwareLed;            // the LED group is driven through WMI
    bool ecWatchdog;             // the watchdog is the embedded controller's
    bool failoverNeedsTwoPorts;  // failover only when the platform reports two HDMI ports
};

inline constexpr std::size_t kKybBoardCount = 20;
extern const std::array<KybBoardRow, kKybBoardCount> KybSupportList;

// The row of a code (exact, case-sensitive); nullptr when there is none.
const KybBoardRow* findKybBoard(std::string_view code);
