#include "units.h"

#include <cmath>
#include <limits>

namespace eapi {
namespace {

// The board reads sensors in thousandths (millidegrees, millivolts) and
// hands them on as floats; going back to whole thousandths first keeps
// binary fractions off the rounding (-5.5 degrees is 2676.5 tenths of a
// kelvin and must give 2677, where 273.15 as a double gives 2676).
std::optional<long long> thousandths(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double scaled = static_cast<double>(value) * 1000.0;
    if (std::fabs(scaled) > 1e15) return std::nullopt;
    return std::llround(scaled);
}

}  // namespace

std::optional<uint32_t> tenthsOfKelvin(float celsius) {
    auto milli = thousandths(celsius);
    if (!milli) return std::nullopt;
    const long long milliKelvin = *milli + 273150;
    if (milliKelvin < 0) return std::nullopt;
    const long long tenths = (milliKelvin + 50) / 100;
    if (tenths > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(tenths);
}

std::optional<uint32_t> millivolts(float volts) {
    auto milli = thousandths(volts);
    if (!milli || *milli < 0 || *milli > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(*milli);
}

std::optional<uint32_t> revolutionsPerMinute(int rpm) {
    if (rpm < 0) return std::nullopt;
    return static_cast<uint32_t>(rpm);
}

uint32_t wholeSeconds(uint32_t ms) { return static_cast<uint32_t>((static_cast<uint64_t>(ms) + 999) / 1000); }

uint32_t milliseconds(int seconds) {
    if (seconds <= 0) return 0;
    const uint64_t ms = static_cast<uint64_t>(seconds) * 1000;
    return ms > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                     : static_cast<uint32_t>(ms);
}

}  // namespace eapi
