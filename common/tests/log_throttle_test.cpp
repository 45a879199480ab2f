#include "common/log_throttle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using logger::LineThrottle;
using namespace std::chrono_literals;

const LineThrottle::Clock::time_point t0 = LineThrottle::Clock::time_point{} + 1h;

// A burst's first event is written at once; the rest of it waits for the
// period's end and is written then, though no event follows.
TEST(LineThrottle, BurstCountWrittenWhenItsPeriodEnds) {
    LineThrottle gate(1s, 8);
    EXPECT_EQ(gate.note(7, t0).count, 1);
    for (int i = 1; i < 121; ++i) EXPECT_EQ(gate.note(7, t0 + i * 1ms).count, 0) << i;
    EXPECT_TRUE(gate.due(t0 + 999ms).empty());
    const auto lines = gate.due(t0 + 1s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].source, 7u);
    EXPECT_EQ(lines[0].count, 120);
    EXPECT_TRUE(gate.due(t0 + 5s).empty());
    // Quiet for a period since its last line: the next event is written at once.
    EXPECT_EQ(gate.note(7, t0 + 5s).count, 1);
}

// Without a tick the held count goes out with the next event past the period.
TEST(LineThrottle, NextEventPastThePeriodCarriesTheCount) {
    LineThrottle gate(1s);
    EXPECT_EQ(gate.note(t0), 1);
    EXPECT_EQ(gate.note(t0 + 10ms), 0);
    EXPECT_EQ(gate.note(t0 + 20ms), 0);
    EXPECT_EQ(gate.note(t0 + 1s), 3);
    EXPECT_EQ(gate.note(t0 + 1s + 1ms), 0);
}

// Each source has its own period and count; past the bound, new sources
// share one line, and a source quiet for a period makes room again.
TEST(LineThrottle, SourcesPastTheBoundShareOneLine) {
    LineThrottle gate(1s, 2);
    EXPECT_EQ(gate.note(1, t0).count, 1);
    EXPECT_EQ(gate.note(2, t0).count, 1);
    const auto third = gate.note(3, t0);
    EXPECT_EQ(third.source, LineThrottle::kOtherSources);
    EXPECT_EQ(third.count, 1);
    EXPECT_EQ(gate.note(4, t0 + 1ms).source, LineThrottle::kOtherSources);
    EXPECT_EQ(gate.note(1, t0 + 2ms).count, 0);
    auto lines = gate.due(t0 + 1s);
    ASSERT_EQ(lines.size(), 2u);
    std::sort(lines.begin(), lines.end(), [](auto a, auto b) { return a.source < b.source; });
    EXPECT_EQ(lines[0].source, 1u);
    EXPECT_EQ(lines[0].count, 1);
    EXPECT_EQ(lines[1].source, LineThrottle::kOtherSources);
    EXPECT_EQ(lines[1].count, 1);
    // Sources quiet for a period since their last line are forgotten: a
    // new source has its own line again.
    const auto fifth = gate.note(5, t0 + 2s);
    EXPECT_EQ(fifth.source, 5u);
    EXPECT_EQ(fifth.count, 1);
}

}  // namespace
