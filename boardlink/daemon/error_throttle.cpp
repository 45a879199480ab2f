/*
 * Decides for each error line whether it is logged or only counted. admit first ages the table,
 * then charges the line to its source's own window, or to the shared window when the table has no
 * room. Counts of lines left out come back through leftOut with the source's next line, or as
 * notes from age. One mutex guards all this state; age and firstOfKind rely on admit holding it.
 */
#include "error_throttle.h"

#include <algorithm>
#include <cctype>

namespace boardlink::daemon {
namespace {

// Kinds remembered per source and interval, and for the shared window.
constexpr size_t kKindsPerSource = 8;
// Bounds the memory that sources without a window of their own can take up.
constexpr size_t kSharedFirsts = 4096;
constexpr size_t kKindLength = 32;

}  // namespace

ErrorThrottle::ErrorThrottle(Clock::duration interval, unsigned burst, size_t sources)
    : interval_(interval), burst_(burst), sources_(sources) {}

std::string ErrorThrottle::kindOf(const std::string& text) {
    std::string kind;
    for (char c : text) {
        // Only kept characters count towards the limit. "read 12 failed" and "read 7 failed" give
        // the same kind, so a changing number does not make an error look new.
        if (kind.size() >= kKindLength) break;
        if (!std::isdigit(static_cast<unsigned char>(c))) kind += c;
    }
    return kind;
}

void ErrorThrottle::age(Clock::time_point now, std::vector<std::string>* notes) {
    for (auto w = windows_.begin(); w != windows_.end();) {
        if (now - w->second.start < interval_) {
            ++w;
            continue;
        }
        // The window is erased next, so this is the last chance to tell its count.
        if (w->second.leftOut > 0 && notes)
            notes->push_back(w->first + ": " + std::to_string(w->second.leftOut) + " more error lines not logged");
        w = windows_.erase(w);
    }
    if (now - shared_.start >= interval_ && shared_.leftOut > 0) {
        if (notes) notes->push_back("other sources: " + std::to_string(shared_.leftOut) + " more error lines not logged");
        shared_ = Window{now, 0, 0, {}};
    }
    while (!sharedFirsts_.empty() && now - sharedFirsts_.front().first >= interval_) {
        // The deque and the set hold the same keys, so an entry leaves both together.
        sharedFirstKeys_.erase(sharedFirsts_.front().second);
        sharedFirsts_.pop_front();
    }
    lastAged_ = now;
}

bool ErrorThrottle::firstOfKind(const std::string& source, const std::string& kind, Clock::time_point now) {
    std::string key = source;
    key += '\n';
    key += kind;
    if (sharedFirstKeys_.count(key)) return false;
    // When full, the oldest key makes room, and that kind can then pass as a first again before
    // its interval is over.
    if (sharedFirsts_.size() >= kSharedFirsts) {
        sharedFirstKeys_.erase(sharedFirsts_.front().second);
        sharedFirsts_.pop_front();
    }
    sharedFirsts_.emplace_back(now, key);
    sharedFirstKeys_.insert(std::move(key));
    return true;
}

bool ErrorThrottle::admit(const std::string& source, const std::string& text, Clock::time_point now,
                          unsigned* leftOut, std::vector<std::string>* notes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Aged at most once a second, and whenever the table is full.
    if (now - lastAged_ >= std::chrono::seconds(1) ||
        (windows_.size() >= sources_ && !windows_.count(source)))
        age(now, notes);
    const std::string kind = kindOf(text);
    auto it = windows_.find(source);
    if (it == windows_.end() && windows_.size() < sources_)
        it = windows_.emplace(source, Window{now, 0, 0, {}}).first;
    if (it == windows_.end()) {
        // Beyond the table: one allowance for all, but each source's first
        // error of a kind is still logged.
        Window& w = shared_;
        // No count is lost here: on this path age has just run with the same time and already
        // reset an ended window that had lines left out.
        if (now - w.start >= interval_) w = Window{now, 0, 0, {}};
        // firstOfKind has to be asked first, because it also records the kind. With the burst test
        // in front, a kind logged within the burst would pass once more as new afterwards.
        if (firstOfKind(source, kind, now) || w.logged < burst_) {
            ++w.logged;
            *leftOut = 0;
            return true;
        }
        if (w.leftOut < ~0u) ++w.leftOut;
        return false;
    }
    Window& w = it->second;
    // Aging can lag behind the interval, so an ended window may still be here. leftOut stays as it
    // is, for the line let through below to carry.
    if (now - w.start >= interval_) {
        w.start = now;
        w.logged = 0;
        w.kinds.clear();
    }
    const bool newKind = std::find(w.kinds.begin(), w.kinds.end(), kind) == w.kinds.end();
    // With a burst of 3, three lines of one kind use it up: a fourth is counted, but up to seven
    // further kinds still pass once each.
    if (w.logged >= burst_ && !(newKind && w.kinds.size() < kKindsPerSource)) {
        // Stops at the largest value, since wrapping to 0 would read as nothing left out.
        if (w.leftOut < ~0u) ++w.leftOut;
        return false;
    }
    if (newKind && w.kinds.size() < kKindsPerSource) w.kinds.push_back(kind);
    ++w.logged;
    *leftOut = w.leftOut;
    w.leftOut = 0;
    return true;
}

size_t ErrorThrottle::sourcesKept() {
    std::lock_guard<std::mutex> lock(mutex_);
    return windows_.size();
}

std::string ErrorThrottle::withCount(const std::string& text, unsigned leftOut) {
    if (leftOut == 0) return text;
    return text + " (" + std::to_string(leftOut) + " more like it not logged)";
}

}  // namespace boardlink::daemon
