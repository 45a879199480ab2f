// The slow lane's bounds, without a daemon.
#include "slow_lane.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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

// A job that runs until the test lets it go, and says when it started.
struct Blocker {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SlowLane::Job job() {
        return [this]() -> SlowLane::Tell {
            started.set_value();
            released.wait();
            return {};
        };
    }
};

// A hung job held the lane: one that waited behind it past the lane's
// bound (most of its client's reply wait gone) is answered not run and
// never holds the board; the next one, which did not wait so long, runs.
TEST(SlowLane, AJobThatWaitedPastTheBoundIsAnsweredNotRunAndNeverRuns) {
    // Before the lane: its thread is joined while they are still there.
    Blocker hung;
    std::atomic<bool> staleRan{false};
    std::promise<void> staleNotRun;
    std::promise<void> freshRan;
    SlowLane::Limits limits{20000, 8, nullptr};
    limits.staleMilliseconds = 25000;
    SlowLane lane(limits);
    ASSERT_TRUE(lane.submit({1, 1, {}}, 1, 10000, hung.job(), SlowLane::Clock::now()));
    ASSERT_EQ(hung.started.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_TRUE(lane.submit(
        {2, 1, {}}, 2, 10000, [&]() -> SlowLane::Tell { staleRan = true; return {}; },
        SlowLane::Clock::now() - std::chrono::seconds(26), [&] { staleNotRun.set_value(); }));
    ASSERT_TRUE(lane.submit(
        {3, 1, {}}, 3, 10000, [&]() -> SlowLane::Tell { freshRan.set_value(); return {}; },
        SlowLane::Clock::now(), [] { ADD_FAILURE() << "the job that waited within the bound was not run"; }));
    hung.release.set_value();
    EXPECT_EQ(staleNotRun.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the job that waited past the bound was not answered not run";
    ASSERT_EQ(freshRan.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(staleRan) << "the job that waited past the bound ran";
}

// On a lane per user a job waits only for its own user's jobs. User 1's
// counted job hangs: user 2's job runs meanwhile; user 1's reading (counts
// 0) waits behind it and runs once it ends, however long it waited (only
// counted jobs go stale: it was answered not run after 25 s behind another
// user's jobs). Each user has its own bound: one counted job waiting
// behind the running one.
TEST(SlowLane, OnALanePerUserAJobWaitsOnlyForItsOwnUsersJobs) {
    Blocker hung;
    std::promise<void> otherRan;
    std::promise<void> readingRan;
    std::atomic<bool> readingDone{false};
    SlowLane::Limits limits{10000, 64, nullptr};
    limits.staleMilliseconds = 25000;
    limits.perUser = true;
    SlowLane lane(limits);
    ASSERT_TRUE(lane.submit({1, 1, {}}, 1, 10000, hung.job(), SlowLane::Clock::now()));
    ASSERT_EQ(hung.started.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_TRUE(lane.submit(
        {2, 1, {}}, 1, 0, [&]() -> SlowLane::Tell { readingDone = true; readingRan.set_value(); return {}; },
        SlowLane::Clock::now() - std::chrono::seconds(26), [] { ADD_FAILURE() << "the reading was not run"; }));
    EXPECT_TRUE(lane.submit({3, 1, {}}, 1, 10000, nothingToTell, SlowLane::Clock::now())) << "user 1's second place";
    EXPECT_FALSE(lane.submit({4, 1, {}}, 1, 10000, nothingToTell, SlowLane::Clock::now())) << "user 1's third place";
    ASSERT_TRUE(lane.submit({5, 1, {}}, 2, 10000, [&]() -> SlowLane::Tell { otherRan.set_value(); return {}; },
                            SlowLane::Clock::now()));
    EXPECT_TRUE(lane.submit({6, 1, {}}, 2, 10000, nothingToTell, SlowLane::Clock::now())) << "user 2's own places";
    EXPECT_EQ(otherRan.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "user 2's job waited for user 1's";
    EXPECT_FALSE(readingDone) << "user 1's reading ran beside user 1's running job";
    hung.release.set_value();
    EXPECT_EQ(readingRan.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    lane.finish();
}

// While the running job is within its count a job may wait behind it; once
// it ran past its count (presumed hung) the next is refused at once.
TEST(SlowLane, ASubmitWhileTheRunningJobOverranItsCountIsRefused) {
    Blocker running;
    SlowLane::Limits limits{20000, 8, nullptr};
    limits.staleMilliseconds = 25000;  // as the tool lane
    SlowLane lane(limits);
    const auto submitted = SlowLane::Clock::now();
    ASSERT_TRUE(lane.submit({1, 1, {}}, 1, 10000, running.job(), submitted));
    ASSERT_EQ(running.started.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto started = SlowLane::Clock::now();
    EXPECT_TRUE(lane.submit({2, 1, {}}, 2, 1000, nothingToTell, started))
        << "refused behind a job within its count";
    EXPECT_FALSE(lane.submit({3, 1, {}}, 3, 1000, nothingToTell, started + std::chrono::seconds(11)))
        << "taken behind a job 11 s into its 10 s count";
    running.release.set_value();
}

// A counted job whose firmware operation waits for the operations queued
// before it (told by libboardio through waitingForOthers) charges its user
// only the time it ran, not that wait: after a job that waited 700 ms so, a
// job of 900 ms fits a budget of 1 s; after one that ran 700 ms itself, it
// does not.
TEST(SlowLane, TimeAJobWaitsForOtherOperationsIsNotCharged) {
    for (const bool forOthers : {true, false}) {
        SCOPED_TRACE(forOthers ? "waited for others" : "ran itself");
        UserBudget budget(std::chrono::milliseconds(1000), std::chrono::minutes(1), 60);
        SlowLane::Limits charged{10000, 64, &budget, true, 25000, true};
        SlowLane budgeted(charged);
        std::promise<void> told;
        ASSERT_TRUE(budgeted.submit(
            {1, 1, {}}, 1, 500,
            [&]() -> SlowLane::Tell {
                if (forOthers) SlowLane::waitingForOthers(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                if (forOthers) SlowLane::waitingForOthers(false);
                return [&] { told.set_value(); };
            },
            SlowLane::Clock::now()));
        ASSERT_EQ(told.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(budgeted.submit({2, 1, {}}, 1, 900, nothingToTell, SlowLane::Clock::now()), forOthers);
        budgeted.finish();
    }
}

// On a lane of one thread (the buzzer) behind a job that runs: user 1
// asked twice more, then users 2 and 3 once. Users take turns: once user
// 1's next job is taken, the two others go before its last.
TEST(SlowLane, OnALaneOfOneThreadUsersTakeTurns) {
    SlowLane lane({20000, 8, nullptr});
    Blocker first;
    ASSERT_TRUE(lane.submit({1, 1, {}}, 1, 100, first.job(), SlowLane::Clock::now()));
    first.started.get_future().wait();
    std::mutex mutex;
    std::vector<int> order;
    std::promise<void> all;
    auto job = [&](int who) -> SlowLane::Job {
        return [&, who]() -> SlowLane::Tell {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(who);
            if (order.size() == 4) all.set_value();
            return {};
        };
    };
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(lane.submit({10 + i, 1, {}}, 1, 100, job(1), SlowLane::Clock::now()));
    ASSERT_TRUE(lane.submit({40, 1, {}}, 2, 100, job(2), SlowLane::Clock::now()));
    ASSERT_TRUE(lane.submit({41, 1, {}}, 3, 100, job(3), SlowLane::Clock::now()));
    first.release.set_value();
    const bool ran = all.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    lane.finish();  // before what its jobs write goes
    ASSERT_TRUE(ran);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));
}

// On a lane per user, eight users' jobs run at once, each on a thread; once
// they ended the lane does not keep eight idle threads until it finishes.
// Twice: the threads that ended leave no user waiting for one the next time.
TEST(SlowLane, OnALanePerUserThreadsWithNothingToRunEnd) {
    constexpr int kUsers = 8;
    std::array<std::array<Blocker, kUsers>, 2> rounds;  // before the lane: its threads are joined first
    SlowLane::Limits limits{20000, 8, nullptr};
    limits.perUser = true;
    SlowLane lane(limits);
    for (size_t round = 0; round < rounds.size(); ++round) {
        std::array<Blocker, kUsers>& jobs = rounds[round];
        for (int u = 0; u < kUsers; ++u)
            ASSERT_TRUE(lane.submit({u, 1, {}}, static_cast<uid_t>(u), 100, jobs[u].job(), SlowLane::Clock::now()));
        for (Blocker& b : jobs)  // all running at once
            ASSERT_EQ(b.started.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_GE(lane.threads(), static_cast<size_t>(kUsers));
        for (Blocker& b : jobs) b.release.set_value();
        // The lane joins what ended at a submit: one more job of one user
        // runs each time, until the threads come down or the bound passes.
        size_t threads = 0;
        int ran = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            auto done = std::make_shared<std::promise<void>>();
            std::future<void> ranNow = done->get_future();
            ASSERT_TRUE(lane.submit({100, 1, {}}, 0, 0, [done]() -> SlowLane::Tell { done->set_value(); return {}; },
                                    SlowLane::Clock::now()));
            ASSERT_EQ(ranNow.wait_for(std::chrono::seconds(20)), std::future_status::ready);
            ++ran;
            threads = lane.threads();
            if (threads <= 2) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        ASSERT_LE(threads, 2u) << "round " << round << ": idle threads kept after " << ran << " more jobs";
    }
    lane.finish();
}

// One user's job runs long; another user asks one short job after another,
// each once the last was told. Its jobs take the thread the last one left:
// a thread made and joined per job (on the daemon's loop, under the lane's
// mutex) is what a busy second user would cost otherwise.
TEST(SlowLane, OnALanePerUserShortJobsBesideALongOneReuseAThread) {
    Blocker longJob;  // before the lane: its threads are joined first
    SlowLane::Limits limits{20000, 8, nullptr};
    limits.perUser = true;
    SlowLane lane(limits);
    ASSERT_TRUE(lane.submit({1, 1, {}}, 1, 100, longJob.job(), SlowLane::Clock::now()));
    ASSERT_EQ(longJob.started.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    std::set<pid_t> ranOn;
    for (int i = 0; i < 20; ++i) {
        auto told = std::make_shared<std::promise<pid_t>>();
        std::future<pid_t> ran = told->get_future();
        ASSERT_TRUE(lane.submit(
            {2, 1, {}}, 2, 0,
            [told]() -> SlowLane::Tell {
                const pid_t tid = ::gettid();
                return [told, tid] { told->set_value(tid); };
            },
            SlowLane::Clock::now()));
        ASSERT_EQ(ran.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        ranOn.insert(ran.get());
        // Room for a thread that would end with nothing to run to do so.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LE(ranOn.size(), 2u) << "threads made for 20 short jobs";
    longJob.release.set_value();
    lane.finish();
}

}  // namespace
}  // namespace boardlink::daemon
