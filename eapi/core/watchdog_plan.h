// The watchdog starts in the board stack's terms: times in whole seconds,
// checked as the board's manager checks them, so a start it would refuse is
// refused here without a request.
#pragma once

#include <cstdint>
#include <optional>

namespace eapi {

struct WatchdogStart {
    bool service;  // boardctld clears the watchdog
    int delay;
    int clear;
    int reset;

    bool operator==(const WatchdogStart&) const = default;
};

inline constexpr int kMaxWatchdogSeconds = 255;

// The standard's start: the caller clears the watchdog; the event time-out
// is not supported. nullopt for a reset time outside 1..255 s.
std::optional<WatchdogStart> plainStart(uint32_t delayMs, uint32_t resetMs);
// The service start: cleared every reset / 2 seconds after the delay.
// nullopt for a reset time outside 1..255 s or a clear time outside 1..255 s
// or above reset - 5 s.
std::optional<WatchdogStart> serviceStart(uint32_t delayMs, uint32_t resetMs);

}  // namespace eapi
