// How many wizard commands each sender may have acted on: a bucket per
// sender address that fills at a steady rate up to a burst. A wizard sends
// one command per half second, and in its flush mode its whole queue every
// 50 ms, which both stay well inside; a flood from one host empties only
// its own bucket, so the commands of another host pass as before.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <vector>

namespace wizard {

class SenderRateLimit {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kBurst = 40;
    static constexpr int kPerSecond = 20;
    static constexpr int kSenders = 32;  // buckets kept; the longest idle goes first

    // True when a command of `sender` at `now` is within its share.
    bool allow(quint32 sender, Clock::time_point now);
    // Commands refused since the last call for this sender (the log says
    // how many, once a second at most).
    int takeRefused(quint32 sender);
    int trackedSenders() const { return int(buckets_.size()); }

private:
    struct Bucket {
        quint32 sender = 0;
        double tokens = kBurst;
        Clock::time_point last;
        int refused = 0;
    };
    Bucket& bucketOf(quint32 sender, Clock::time_point now);
    std::vector<Bucket> buckets_;
};

}  // namespace wizard
