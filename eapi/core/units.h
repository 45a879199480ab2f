// Unit conversions between the board stack (degrees Celsius, volts and
// seconds) and this library (tenths of a kelvin, millivolts and
// milliseconds).
#pragma once

#include <cstdint>
#include <optional>

namespace eapi {

// round((celsius + 273.15) * 10), halves up; nullopt for a reading below
// absolute zero or not a number.
std::optional<uint32_t> tenthsOfKelvin(float celsius);
// round(volts * 1000), halves away from zero; nullopt for a negative or
// too large reading or not a number.
std::optional<uint32_t> millivolts(float volts);
// nullopt for a negative speed.
std::optional<uint32_t> revolutionsPerMinute(int rpm);

// Whole seconds, rounded up (1 ms is 1 s).
uint32_t wholeSeconds(uint32_t milliseconds);
// seconds * 1000; 0 for a negative value, the largest value when it would
// not fit.
uint32_t milliseconds(int seconds);

}  // namespace eapi
