/*
 * Decides for each command whether it passes, using a token bucket per sender and one ceiling
 * shared by all. A call first refills the ceiling, then finds or creates the sender's bucket,
 * brings its tokens and rate up to date, and finally charges both or counts a refusal. Refusals
 * pile up until they are taken for a log line, which resets them. There is no locking, so calls
 * must not overlap.
 */
#include "sender_rate_limit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wizard {

namespace {

double seconds(SenderRateLimit::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

void SenderRateLimit::fillCeiling(Clock::time_point now) {
    // The first call only starts the clock; the ceiling is already full.
    if (!ceilingStarted_) {
        ceilingStarted_ = true;
        ceilingAt_ = now;
        return;
    }
    const double s = seconds(now - ceilingAt_);
    if (s <= 0) return;
    ceiling_ = std::min(double(kCeilingBurst), ceiling_ + s * kCeilingPerSecond);
    ceilingAt_ = now;
}

// The reference holds only until the next call, which may grow the vector or overwrite the bucket.
SenderRateLimit::Bucket& SenderRateLimit::bucketOf(quint32 sender, Clock::time_point now) {
    for (Bucket& b : buckets_)
        if (b.sender == sender) return b;
    // Empty: a new sender has earned nothing yet.
    const Bucket fresh{sender, 0, 0, 0, now, now};
    if (int(buckets_.size()) < kSenders) {
        buckets_.push_back(fresh);
        return buckets_.back();
    }
    // The heaviest sender goes (what it comes back to is an empty bucket);
    // among equals the longest idle.
    const auto rateNow = [&](const Bucket& b) { return b.rate * std::exp(-std::max(0.0, seconds(now - b.last))); };
    // Stored rates date from each sender's last command, so they are decayed to now before being
    // compared.
    auto out = std::max_element(buckets_.begin(), buckets_.end(), [&](const Bucket& a, const Bucket& b) {
        const double ra = rateNow(a), rb = rateNow(b);
        if (ra != rb) return ra < rb;
        return a.last > b.last;
    });
    *out = fresh;
    return *out;
}

SenderRateLimit::Verdict SenderRateLimit::allow(quint32 sender, Clock::time_point now) {
    fillCeiling(now);
    Bucket& b = bucketOf(sender, now);
    const double idle = seconds(now - b.last);
    if (idle > 0) {
        b.tokens = std::min(double(kBurst), b.tokens + idle * kPerSecond);
        b.rate *= std::exp(-idle);
        b.last = now;
    }
    const double rateBefore = b.rate;
    // Refused commands count too. One command every half second settles near 1.5 before the
    // increment, under the light limit of 3; one every 50 ms nears 19.5.
    b.rate += 1;
    if (b.tokens >= 1) {
        const bool light = now - b.since >= kSettle && rateBefore < kLightPerSecond;
        // A light sender passes down to a ceiling of -7, leaving -8 at the lowest; at 8 a second
        // the others then wait 1.125 seconds for it to reach 1.
        if (ceiling_ >= 1 || (light && ceiling_ >= 1 - kCeilingPerSecond)) {
            b.tokens -= 1;
            ceiling_ -= 1;
            return {true, light};
        }
    } else if (b.drawn < kBurst && ceiling_ >= 1) {
        // Not earned yet: taken from what all senders share.
        ++b.drawn;
        ceiling_ -= 1;
        return {true, false};
    }
    ++refused_;
    auto it = std::find_if(refusedBy_.begin(), refusedBy_.end(), [&](const auto& e) { return e.first == sender; });
    if (it != refusedBy_.end())
        ++it->second;
    else if (int(refusedBy_.size()) < kSenders)
        refusedBy_.emplace_back(sender, 1);
    else
        ++refusedUncounted_;
    return {};
}

// Clears the per-sender counts as well, so a following takeRefusedBySender starts from nothing.
int SenderRateLimit::takeRefused() { return takeRefusedBySender().total; }

SenderRateLimit::Refused SenderRateLimit::takeRefusedBySender() {
    Refused r;
    r.total = std::exchange(refused_, 0);
    r.senders = int(refusedBy_.size());
    r.more = refusedUncounted_ > 0;
    for (const auto& [sender, count] : refusedBy_)
        if (count > r.mostCount) {
            r.most = sender;
            r.mostCount = count;
        }
    refusedBy_.clear();
    refusedUncounted_ = 0;
    return r;
}

}  // namespace wizard
