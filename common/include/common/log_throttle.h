// A log line that every datagram of a flood could write (dropped, refused,
// not acted on): written at most once a period, with how many happened
// since the last one written, so a flood cannot fill the log folder.
// Any thread.
#pragma once

#include <chrono>
#include <mutex>

namespace logger {

class LineThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit LineThrottle(Clock::duration period = std::chrono::seconds(1)) : period_(period) {}

    // Counts one; the count to write with the line now (this one included),
    // or 0 while the last line written is younger than the period.
    int note(Clock::time_point now = Clock::now()) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        if (written_ && now - last_ < period_) return 0;
        written_ = true;
        last_ = now;
        const int count = count_;
        count_ = 0;
        return count;
    }

private:
    std::mutex mutex_;
    Clock::duration period_;
    Clock::time_point last_{};
    bool written_ = false;
    int count_ = 0;
};

}  // namespace logger
