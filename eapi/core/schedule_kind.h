// Schedule kinds of this library (0 power-on, 1 power-off, 2 sleep,
// 3 restart) against the board stack's types (1 to 4).
#pragma once

#include <optional>

namespace eapi {

// nullopt for a kind above 3.
inline std::optional<int> scheduleType(unsigned int kind) {
    if (kind > 3) return std::nullopt;
    return static_cast<int>(kind) + 1;
}

}  // namespace eapi
