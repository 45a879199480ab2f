#include "time_zone.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace emu {

void applyBoardTimeZone(const std::optional<std::string>& tz) {
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    // TZ as the process had it before the first board touched it.
    static const std::optional<std::string> original = []() -> std::optional<std::string> {
        const char* v = std::getenv("TZ");
        if (!v) return std::nullopt;
        return std::string(v);
    }();
    const auto& want = tz ? tz : original;
    if (want)
        ::setenv("TZ", want->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace emu
