/*
 * Checks the conversions between the board's units and the standard's: temperature, voltage, fan
 * speed and time. Readings that cannot be expressed as an unsigned value give an empty result,
 * while times are rounded up or clamped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "units.h"

namespace {

TEST(Units, CelsiusToTenthsOfKelvin) {
    struct Row {
        float celsius;
        std::optional<uint32_t> tenths;
    };
    // 25.0 °C is 298.15 K, or 2981.5 tenths, which rounds up to 2982. -273.2 °C lies below
    // absolute zero and has no value.
    const Row rows[] = {
        {25.0f, 2982},    {44.5f, 3177},     {-5.5f, 2677},  // 2676.5: halves go up
        {-5.55f, 2676},   {25.45f, 2986},    {24.95f, 2981},  {0.0f, 2732},
        {-273.15f, 0},    {-273.2f, std::nullopt},            {38.123f, 3113},
        {std::nanf(""), std::nullopt},       {std::numeric_limits<float>::infinity(), std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(eapi::tenthsOfKelvin(r.celsius), r.tenths) << r.celsius;
}

TEST(Units, VoltsToMillivolts) {
    struct Row {
        float volts;
        std::optional<uint32_t> mv;
    };
    // 5e9 V would be 5e12 mV, too large for 32 bits.
    const Row rows[] = {
        {1.35f, 1350}, {12.048f, 12048}, {0.0f, 0},           {3.3f, 3300},
        {-0.5f, std::nullopt}, {5e9f, std::nullopt}, {std::nanf(""), std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(eapi::millivolts(r.volts), r.mv) << r.volts;
}

TEST(Units, RevolutionsPerMinute) {
    EXPECT_EQ(eapi::revolutionsPerMinute(2750), 2750u);
    EXPECT_EQ(eapi::revolutionsPerMinute(0), 0u);
    EXPECT_FALSE(eapi::revolutionsPerMinute(-1));
}

TEST(Units, MillisecondsAndSeconds) {
    struct Row {
        uint32_t ms;
        uint32_t seconds;
    };
    // Part of a second counts as a whole one. The largest input would wrap if 999 were added in 32
    // bits before dividing.
    for (Row r : {Row{0, 0}, Row{1, 1}, Row{999, 1}, Row{1000, 1}, Row{1001, 2}, Row{61000, 61},
                  Row{255000, 255}, Row{255001, 256}, Row{0xFFFFFFFFu, 4294968}})
        EXPECT_EQ(eapi::wholeSeconds(r.ms), r.seconds) << r.ms;
    EXPECT_EQ(eapi::milliseconds(255), 255000u);
    EXPECT_EQ(eapi::milliseconds(0), 0u);
    EXPECT_EQ(eapi::milliseconds(-3), 0u);
    // 5000000 s would be 5e9 ms, so the result stops at the 32-bit maximum.
    EXPECT_EQ(eapi::milliseconds(5000000), 0xFFFFFFFFu);
}

}  // namespace
