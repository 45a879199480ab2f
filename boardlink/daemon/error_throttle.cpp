#include "error_throttle.h"

namespace boardlink::daemon {

ErrorThrottle::ErrorThrottle(Clock::duration interval, unsigned burst, size_t sources)
    : interval_(interval), burst_(burst), sources_(sources) {}

ErrorThrottle::Window& ErrorThrottle::windowOf(const std::string& source, Clock::time_point now) {
    auto it = windows_.find(source);
    if (it != windows_.end()) return it->second;
    if (windows_.size() >= sources_) {
        // Sources quiet for a whole interval with nothing left to report are
        // forgotten; while the table stays full, newcomers share one window.
        for (auto w = windows_.begin(); w != windows_.end();)
            w = now - w->second.start >= interval_ && w->second.leftOut == 0 ? windows_.erase(w) : std::next(w);
        if (windows_.size() >= sources_) return shared_;
    }
    return windows_.emplace(source, Window{now, 0, 0}).first->second;
}

bool ErrorThrottle::admit(const std::string& source, Clock::time_point now, unsigned* leftOut) {
    std::lock_guard<std::mutex> lock(mutex_);
    Window& w = windowOf(source, now);
    if (now - w.start >= interval_) {
        w.start = now;
        w.logged = 0;
    }
    if (w.logged >= burst_) {
        if (w.leftOut < ~0u) ++w.leftOut;
        return false;
    }
    ++w.logged;
    *leftOut = w.leftOut;
    w.leftOut = 0;
    return true;
}

std::string ErrorThrottle::withCount(const std::string& text, unsigned leftOut) {
    if (leftOut == 0) return text;
    return text + " (" + std::to_string(leftOut) + " more like it not logged)";
}

}  // namespace boardlink::daemon
