// Repeated errors from one source (a client, the registration queue) go
// into the board log a few times per interval; the rest are counted and the
// count rides on the next line let through. The board log is shared with
// boardctld and libboardmgr and rotates by size: a client that makes the
// same error in a loop must not wipe its history.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace boardlink::daemon {

class ErrorThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // burst: lines per source and interval; sources: how many are told
    // apart (the rest share one allowance).
    ErrorThrottle(Clock::duration interval, unsigned burst, size_t sources);

    // Whether an error of this source is logged now. When it is, *leftOut
    // is the number of its errors not logged since its last line.
    bool admit(const std::string& source, Clock::time_point now, unsigned* leftOut);

    // The line as logged: the text, with the count when some were left out.
    static std::string withCount(const std::string& text, unsigned leftOut);

private:
    struct Window {
        Clock::time_point start;
        unsigned logged = 0;
        unsigned leftOut = 0;
    };
    Window& windowOf(const std::string& source, Clock::time_point now);

    const Clock::duration interval_;
    const unsigned burst_;
    const size_t sources_;
    std::mutex mutex_;  // the loop and the slow-request workers both log
    std::unordered_map<std::string, Window> windows_;
    Window shared_;  // every source beyond the first `sources_`
};

}  // namespace boardlink::daemon
