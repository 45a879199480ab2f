#include "sender_rate_limit.h"

#include <algorithm>
#include <utility>

namespace wizard {

SenderRateLimit::Bucket& SenderRateLimit::bucketOf(quint32 sender, Clock::time_point now) {
    for (Bucket& b : buckets_)
        if (b.sender == sender) return b;
    if (int(buckets_.size()) >= kSenders) {
        auto idle = std::min_element(buckets_.begin(), buckets_.end(),
                                     [](const Bucket& a, const Bucket& b) { return a.last < b.last; });
        *idle = Bucket{sender, double(kBurst), now, 0};
        return *idle;
    }
    buckets_.push_back(Bucket{sender, double(kBurst), now, 0});
    return buckets_.back();
}

bool SenderRateLimit::allow(quint32 sender, Clock::time_point now) {
    Bucket& b = bucketOf(sender, now);
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    if (seconds > 0) b.tokens = std::min(double(kBurst), b.tokens + seconds * kPerSecond);
    b.last = std::max(b.last, now);
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    ++b.refused;
    return false;
}

int SenderRateLimit::takeRefused(quint32 sender) {
    for (Bucket& b : buckets_)
        if (b.sender == sender) return std::exchange(b.refused, 0);
    return 0;
}

}  // namespace wizard
