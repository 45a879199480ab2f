// boardlinkd's error limiter on a clock of the test's own: a few lines per
// source and interval, sources that age out with what they left out told,
// and a source's first error of each kind written whatever others do.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "error_throttle.h"

namespace {

using boardlink::daemon::ErrorThrottle;
using namespace std::chrono_literals;

constexpr auto kInterval = 10s;
constexpr unsigned kBurst = 8;

struct Logged {
    bool admitted;
    unsigned leftOut;
    std::vector<std::string> notes;
};

Logged admit(ErrorThrottle& t, const std::string& source, const std::string& text, ErrorThrottle::Clock::time_point at) {
    Logged l{false, 0, {}};
    l.admitted = t.admit(source, text, at, &l.leftOut, &l.notes);
    return l;
}

// Sources that still have errors left out no longer stay for good: once
// their interval is over they are forgotten and the count is told on a
// line of its own, so a table full of flooders empties again.
TEST(ErrorThrottle, SourcesAgeOutAndTellWhatTheyLeftOut) {
    ErrorThrottle t(kInterval, kBurst, 4);
    const auto t0 = ErrorThrottle::Clock::time_point{} + 1h;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(admit(t, "client " + std::to_string(s), "fail to read", t0).admitted, i < 8) << s << " " << i;
    EXPECT_EQ(t.sourcesKept(), 4u);

    const Logged later = admit(t, "client 9", "fail to read", t0 + kInterval);
    EXPECT_TRUE(later.admitted);
    EXPECT_EQ(later.leftOut, 0u);
    std::vector<std::string> expected;
    for (int s = 0; s < 4; ++s) expected.push_back("client " + std::to_string(s) + ": 2 more error lines not logged");
    std::vector<std::string> notes = later.notes;
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(t.sourcesKept(), 1u);
}

// With the table full of flooders within one interval, a newcomer shares
// one allowance with every other newcomer, which a flood spends at once;
// still each newcomer's first error of each kind is written, once.
TEST(ErrorThrottle, NewcomerBeyondAFullTableHasItsFirstErrorOfEachKindWritten) {
    ErrorThrottle t(kInterval, kBurst, 4);
    const auto t0 = ErrorThrottle::Clock::time_point{} + 1h;
    for (int s = 0; s < 4; ++s) admit(t, "flooder " + std::to_string(s), "fail to read", t0);
    int flooded = 0;
    for (int i = 0; i < 100; ++i) flooded += admit(t, "flooder 4", "fail to read " + std::to_string(i), t0).admitted;
    EXPECT_EQ(flooded, static_cast<int>(kBurst));  // its first, then the shared allowance

    struct Case {
        const char* text;
        bool written;
    };
    const Case victim[] = {
        {"fail to read client to service queue errno 11", true},
        {"fail to read client to service queue errno 12", false},  // the same kind
        {"no reply to client 77, queue /MQ_S2C_77: attributes cannot be read", true},
        {"no reply to client 77, queue /MQ_S2C_77: attributes cannot be read", false},
    };
    for (const Case& c : victim) EXPECT_EQ(admit(t, "victim", c.text, t0 + 1s).admitted, c.written) << c.text;
}

// A source's own burst spent on one kind leaves room for the first of another.
TEST(ErrorThrottle, FirstOfAnotherKindPassesASpentBurst) {
    ErrorThrottle t(kInterval, kBurst, 4);
    const auto t0 = ErrorThrottle::Clock::time_point{} + 1h;
    for (unsigned i = 0; i < kBurst + 3; ++i) admit(t, "client 1", "parse json error: syntax", t0);
    const Logged other = admit(t, "client 1", "fail to answer client 1: bad", t0);
    EXPECT_TRUE(other.admitted);
    EXPECT_EQ(other.leftOut, 3u);
    EXPECT_FALSE(admit(t, "client 1", "fail to answer client 1: bad", t0).admitted);
}

}  // namespace
