// Repeated errors from one source (a client, the registration queue) go
// into the board log a few times per interval; the rest are counted and the
// count rides on the next line let through, or on a line of its own once
// the source's interval is over. The board log is shared with boardctld and
// libboardmgr and rotates by size: a client that makes the same error in a
// loop must not wipe its history, nor hide another client's errors.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace boardlink::daemon {

class ErrorThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // burst: lines per source and interval; sources: how many are told
    // apart at once (the rest share one allowance).
    ErrorThrottle(Clock::duration interval, unsigned burst, size_t sources);

    // Whether this error of the source is logged now. When it is, *leftOut
    // is the number of its errors not logged since its last line. A
    // source's first error of each kind (the start of its text, digits left
    // aside) within an interval is logged whatever the others did, so a
    // flood from other sources never hides a client's errors completely.
    // *notes gets the lines to log first: sources whose interval ended with
    // errors left out, which are forgotten then.
    bool admit(const std::string& source, const std::string& text, Clock::time_point now, unsigned* leftOut,
               std::vector<std::string>* notes = nullptr);

    // The line as logged: the text, with the count when some were left out.
    static std::string withCount(const std::string& text, unsigned leftOut);

    // What the kind of an error is: its text's first characters, digits left out.
    static std::string kindOf(const std::string& text);

    // Sources told apart now (tests).
    size_t sourcesKept();

private:
    struct Window {
        Clock::time_point start;
        unsigned logged = 0;
        unsigned leftOut = 0;
        std::vector<std::string> kinds;  // logged in this interval (a few)
    };
    // Forgets the sources whose interval ended; notes those with errors left out.
    void age(Clock::time_point now, std::vector<std::string>* notes);
    bool firstOfKind(const std::string& source, const std::string& kind, Clock::time_point now);

    const Clock::duration interval_;
    const unsigned burst_;
    const size_t sources_;
    std::mutex mutex_;  // the loop and the slow-request workers both log
    std::unordered_map<std::string, Window> windows_;
    Window shared_;  // every source beyond the first `sources_`
    // The kinds already logged of sources in the shared window, oldest
    // first (bounded; forgotten after an interval).
    std::deque<std::pair<Clock::time_point, std::string>> sharedFirsts_;
    std::set<std::string> sharedFirstKeys_;
    Clock::time_point lastAged_{};
};

}  // namespace boardlink::daemon
