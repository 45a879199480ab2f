/*
 * Turns millisecond start times into whole-second settings, rounding up before the range check: a
 * reset of 254001 ms passes as 255 s, while 255001 ms is refused as 256 s.
 */
#include "watchdog_plan.h"

#include "units.h"

namespace eapi {
namespace {

bool inRange(uint32_t seconds) { return seconds >= 1 && seconds <= kMaxWatchdogSeconds; }

}  // namespace

std::optional<WatchdogStart> plainStart(uint32_t delayMs, uint32_t resetMs) {
    const uint32_t delay = wholeSeconds(delayMs);
    const uint32_t reset = wholeSeconds(resetMs);
    if (!inRange(reset)) return std::nullopt;
    return WatchdogStart{false, static_cast<int>(delay), 0, static_cast<int>(reset)};
}

std::optional<WatchdogStart> serviceStart(uint32_t delayMs, uint32_t resetMs) {
    const uint32_t delay = wholeSeconds(delayMs);
    const uint32_t reset = wholeSeconds(resetMs);
    if (!inRange(reset)) return std::nullopt;
    // The halving truncates: reset 9 gives clear 4, and 4 + 5 = 9 passes; reset 8 also gives 4,
    // but 9 exceeds 8.
    const uint32_t clear = reset / 2;
    if (!inRange(clear) || clear + 5 > reset) return std::nullopt;
    return WatchdogStart{true, static_cast<int>(delay), static_cast<int>(clear), static_cast<int>(reset)};
}

}  // namespace eapi
