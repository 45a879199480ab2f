// The bounds of the wizard link: the actions waiting for the main thread
// and the commands each sender may have acted on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sender_rate_limit.h"
#include "wizard_actions.h"

namespace {

using wizard::ActionKind;
using wizard::ActionQueue;
using wizard::Posted;
using wizard::SenderRateLimit;

constexpr quint32 kA = 0x0A000001;
constexpr quint32 kB = 0x0A000002;

struct Recorder {
    std::vector<std::string> ran;
    ActionQueue::Action note(std::string what) {
        return [this, what] { ran.push_back(what); };
    }
};

TEST(WizardActionQueue, BoundsPerSenderAndKindAndKeepsTheOrder) {
    ActionQueue q;
    Recorder r;
    for (int i = 0; i < ActionQueue::kPerSenderAndKind + 3; ++i) {
        const Posted expected = i < ActionQueue::kPerSenderAndKind ? Posted::Queued : Posted::Dropped;
        EXPECT_EQ(q.post(ActionKind::PortOperation, kA, i, r.note("A port " + std::to_string(i))), expected) << i;
    }
    // Another sender, and another kind of the same sender, still have room.
    EXPECT_EQ(q.post(ActionKind::PortOperation, kB, 1, r.note("B port")), Posted::Queued);
    EXPECT_EQ(q.post(ActionKind::PrimaryId, kA, 0, r.note("A primary")), Posted::Queued);
    EXPECT_EQ(q.pending(), ActionQueue::kPerSenderAndKind + 2);
    EXPECT_EQ(q.run({}), ActionQueue::kPerSenderAndKind + 2);
    EXPECT_EQ(r.ran, (std::vector<std::string>{"A port 0", "A port 1", "A port 2", "A port 3", "B port", "A primary"}));
    // Room again once run.
    EXPECT_EQ(q.post(ActionKind::PortOperation, kA, 9, r.note("A port 9")), Posted::Queued);
}

TEST(WizardActionQueue, TheLatestPairTableWinsAndARepeatedStateIsAResend) {
    ActionQueue q;
    Recorder r;
    EXPECT_EQ(q.post(ActionKind::State, kA, 8, r.note("state 8")), Posted::Queued);
    EXPECT_EQ(q.post(ActionKind::PairTable, kA, 0, r.note("table 1")), Posted::Queued);
    EXPECT_EQ(q.post(ActionKind::State, kA, 9, r.note("state 9")), Posted::Queued);
    EXPECT_EQ(q.post(ActionKind::State, kA, 9, r.note("state 9 again")), Posted::Replaced);
    EXPECT_EQ(q.post(ActionKind::PairTable, kA, 0, r.note("table 2")), Posted::Replaced);
    EXPECT_EQ(q.post(ActionKind::State, kA, 6, r.note("state 6")), Posted::Queued);
    q.run({});
    EXPECT_EQ(r.ran, (std::vector<std::string>{"state 8", "table 2", "state 9", "state 6"}));
}

TEST(WizardActionQueue, TheTotalIsBoundedWhateverTheSenders) {
    ActionQueue q;
    Recorder r;
    int queued = 0;
    for (quint32 sender = 1; sender <= quint32(ActionQueue::kTotal) + 10; ++sender)
        if (q.post(ActionKind::PrimaryId, sender, 0, r.note("x")) == Posted::Queued) ++queued;
    EXPECT_EQ(queued, ActionQueue::kTotal);
}

// The hold is asked before every action, so one action can start it for
// those behind it (the secondary display id's EDID wait).
TEST(WizardActionQueue, AHoldStopsTheRunBeforeTheNextAction) {
    ActionQueue q;
    bool held = false;
    std::vector<std::string> ran;
    q.post(ActionKind::SecondaryId, kA, 0, [&] {
        ran.push_back("secondary");
        held = true;
    });
    q.post(ActionKind::PortOperation, kA, 4, [&] { ran.push_back("port 4"); });
    const auto hold = [&] { return held; };
    EXPECT_EQ(q.run(hold), 1);
    EXPECT_EQ(q.run(hold), 0);
    EXPECT_EQ(ran, std::vector<std::string>{"secondary"});
    held = false;
    EXPECT_EQ(q.run(hold), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"secondary", "port 4"}));
}

TEST(WizardSenderRateLimit, EachSenderHasItsOwnBurstAndRate) {
    SenderRateLimit limit;
    const auto t0 = SenderRateLimit::Clock::time_point{} + std::chrono::hours(1);
    int allowed = 0;
    for (int i = 0; i < SenderRateLimit::kBurst + 25; ++i) allowed += limit.allow(kA, t0) ? 1 : 0;
    EXPECT_EQ(allowed, SenderRateLimit::kBurst);
    EXPECT_EQ(limit.takeRefused(kA), 25);
    EXPECT_EQ(limit.takeRefused(kA), 0);
    // Another host is not held up by the flood.
    EXPECT_TRUE(limit.allow(kB, t0));
    // The bucket fills again at the steady rate.
    const auto half = t0 + std::chrono::milliseconds(500);
    allowed = 0;
    for (int i = 0; i < SenderRateLimit::kPerSecond; ++i) allowed += limit.allow(kA, half) ? 1 : 0;
    EXPECT_EQ(allowed, SenderRateLimit::kPerSecond / 2);
    // A wizard's own pace, a command every half second for a minute, all pass.
    auto at = half + std::chrono::seconds(10);
    for (int i = 0; i < 120; ++i, at += std::chrono::milliseconds(500)) EXPECT_TRUE(limit.allow(kA, at)) << i;
}

TEST(WizardSenderRateLimit, ManySendersKeepABoundedTable) {
    SenderRateLimit limit;
    auto at = SenderRateLimit::Clock::time_point{} + std::chrono::hours(1);
    for (quint32 sender = 1; sender <= 10000; ++sender, at += std::chrono::microseconds(1))
        EXPECT_TRUE(limit.allow(sender, at));
    EXPECT_EQ(limit.trackedSenders(), SenderRateLimit::kSenders);
}

}  // namespace
