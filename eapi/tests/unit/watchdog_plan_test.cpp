/*
 * Checks how delay and reset times in milliseconds become a watchdog start in whole seconds, or
 * none when the board could not take them. A plain start leaves the clear time at 0; a service
 * start derives it from the reset time.
 */
#include <gtest/gtest.h>

#include "watchdog_plan.h"

namespace {

using eapi::WatchdogStart;

TEST(WatchdogPlan, PlainStartInWholeSeconds) {
    struct Row {
        uint32_t delayMs, resetMs;
        std::optional<WatchdogStart> start;
    };
    // Rounding up comes before the limit check: 254001 ms is 255 s and passes, 255001 ms is 256 s
    // and does not.
    const Row rows[] = {
        {1000, 30000, WatchdogStart{false, 1, 0, 30}},
        {0, 1, WatchdogStart{false, 0, 0, 1}},         // 1 ms is a whole second
        {1500, 254001, WatchdogStart{false, 2, 0, 255}},
        {0, 0, std::nullopt},
        {0, 255001, std::nullopt},
        {0, 300000, std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(eapi::plainStart(r.delayMs, r.resetMs), r.start) << r.resetMs;
}

TEST(WatchdogPlan, ServiceStartClearsAtHalfTheReset) {
    struct Row {
        uint32_t delayMs, resetMs;
        std::optional<WatchdogStart> start;
    };
    // The halves are rounded down: a reset of 255 gives a clear time of 127.
    const Row rows[] = {
        {1000, 61000, WatchdogStart{true, 1, 30, 61}},
        {1000, 30000, WatchdogStart{true, 1, 15, 30}},
        {0, 255000, WatchdogStart{true, 0, 127, 255}},
        {0, 9000, WatchdogStart{true, 0, 4, 9}},  // clear 4 = reset - 5
        {0, 8000, std::nullopt},                  // clear 4 > reset - 5
        {0, 1000, std::nullopt},                  // clear 0
        {0, 300000, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(eapi::serviceStart(r.delayMs, r.resetMs), r.start) << r.resetMs;
}

}  // namespace
