// How many wizard commands are acted on. A wizard sends one command per
// device every half second until it is answered, and in its flush mode its
// whole queue every 50 ms (what is dropped is sent again at the next tick).
//
// - Each known sender has a bucket that fills at 20 a second up to 40. A new
//   sender's bucket starts empty, and so does an evicted one's when it comes
//   back: until it has earned tokens of its own, its commands (40 at most)
//   draw on one allowance shared by all senders, so cycling through source
//   addresses earns nothing.
// - Over all senders together a ceiling fills at kCeilingPerSecond up to
//   kCeilingBurst; a command passes only while it has room.
// - A known sender that sends at a wizard's pace (under kLightPerSecond
//   commands a second, known for kSettle or longer) passes even while
//   heavier senders keep the ceiling empty: it may take the ceiling into a
//   debt of up to one second's worth, which the heavy ones then wait out.
//   Over any time the ceiling still bounds the total.
// - The table keeps kSenders; a new sender evicts the heaviest, so a wizard
//   keeps its place while a flood cycles through addresses.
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
    static constexpr int kSenders = 64;
    static constexpr int kCeilingBurst = 100;
    static constexpr int kCeilingPerSecond = 8;
    static constexpr double kLightPerSecond = 3;
    static constexpr Clock::duration kSettle = std::chrono::milliseconds(400);

    // Whether a command of `sender` at `now` is acted on, and whether it
    // came at a wizard's pace (the light senders above).
    struct Verdict {
        bool allowed = false;
        bool light = false;
        explicit operator bool() const { return allowed; }
    };
    Verdict allow(quint32 sender, Clock::time_point now);
    // Commands refused since the last call, over all senders.
    int takeRefused();
    // The same, with the sender refused most often and how many senders
    // were refused (counted per sender for the first kSenders of them).
    struct Refused {
        int total = 0;
        int senders = 0;
        quint32 most = 0;
        int mostCount = 0;
        bool more = false;  // senders past the counted ones too
    };
    Refused takeRefusedBySender();
    int trackedSenders() const { return int(buckets_.size()); }

private:
    struct Bucket {
        quint32 sender = 0;
        double tokens = 0;
        double rate = 0;  // commands a second, decaying over a second
        int drawn = 0;    // taken from the shared allowance while new
        Clock::time_point since;
        Clock::time_point last;
    };
    Bucket& bucketOf(quint32 sender, Clock::time_point now);
    void fillCeiling(Clock::time_point now);

    std::vector<Bucket> buckets_;
    double ceiling_ = kCeilingBurst;
    Clock::time_point ceilingAt_{};
    bool ceilingStarted_ = false;
    int refused_ = 0;
    std::vector<std::pair<quint32, int>> refusedBy_;  // at most kSenders
    int refusedUncounted_ = 0;                         // senders past those
};

}  // namespace wizard
