// The slow lane's bounds, without a daemon.
#include "slow_lane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace boardlink::daemon {
namespace {

SlowLane::Tell nothingToTell() { return {}; }

// The buzzer page plays a short tone and then, once told it ended, the
// longest one. The told job must no longer count as running: the longest
// tone would then "wait behind" it, over the bound of what may wait, and be
// refused although the lane is free.
TEST(SlowLane, TheNextJobAskedOnceTheLastIsToldFindsTheLaneFree) {
    SlowLane lane({20000, 8, nullptr});
    std::promise<bool> taken;
    std::future<bool> answer = taken.get_future();
    // Told once the longest tone no longer counts as running either.
    std::promise<void> longestTold;
    std::future<void> longestDone = longestTold.get_future();
    const SlowLane::Job longest = [&]() -> SlowLane::Tell { return [&] { longestTold.set_value(); }; };
    ASSERT_TRUE(lane.submit(
        {1, 1, {}}, 0, 1000,
        [&]() -> SlowLane::Tell {
            return [&] { taken.set_value(lane.submit({1, 1, {}}, 0, 30000, longest, SlowLane::Clock::now())); };
        },
        SlowLane::Clock::now()));
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_TRUE(answer.get()) << "the longest tone was refused right after the last one was told";
    ASSERT_EQ(longestDone.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // While one runs, the same tone does wait behind it and is refused
    // (the lane is free again: the longest tone was told).
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(lane.submit(
        {2, 1, {}}, 0, 1000, [released]() -> SlowLane::Tell { released.wait(); return {}; }, SlowLane::Clock::now()));
    EXPECT_FALSE(lane.submit({3, 1, {}}, 0, 30000, nothingToTell, SlowLane::Clock::now()));
    release.set_value();
}

}  // namespace
}  // namespace boardlink::daemon
