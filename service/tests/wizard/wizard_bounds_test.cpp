// The bounds of the wizard link: the actions waiting for the main thread
// and the commands each sender may have acted on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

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

// What wouldTake says is what post does; the last places are kept for a
// sender at a wizard's pace with nothing waiting, so a host with actions
// waiting cannot take them from a wizard; what was promised is taken even
// past the bound.
TEST(WizardActionQueue, TheLastPlacesAreKeptForLightSendersWithNothingWaiting) {
    ActionQueue q;
    Recorder r;
    const int shared = ActionQueue::kTotal - ActionQueue::kKeptForLightSenders;
    // Hosts with four kinds each fill the shared part.
    const ActionKind kinds[] = {ActionKind::PortOperation, ActionKind::PrimaryId, ActionKind::SecondaryId,
                                ActionKind::State};
    int queued = 0;
    for (quint32 host = 100; queued < shared; ++host)
        for (ActionKind kind : kinds)
            for (int i = 0; i < ActionQueue::kPerSenderAndKind && queued < shared; ++i, ++queued)
                ASSERT_EQ(q.post(kind, host, i, r.note("x")), Posted::Queued);
    // A host with actions waiting finds no room, in what it is told and in
    // fact, even at a wizard's pace.
    EXPECT_EQ(q.wouldTake(ActionKind::PairTable, 100, 0, true), Posted::Dropped);
    EXPECT_EQ(q.post(ActionKind::PairTable, 100, 0, r.note("x"), true), Posted::Dropped);
    // Nor does a sender with nothing waiting above that pace.
    EXPECT_EQ(q.wouldTake(ActionKind::State, kB, 6), Posted::Dropped);
    EXPECT_EQ(q.post(ActionKind::State, kB, 6, r.note("x")), Posted::Dropped);
    // A light sender with nothing waiting does.
    EXPECT_EQ(q.wouldTake(ActionKind::State, kA, 6, true), Posted::Queued);
    EXPECT_EQ(q.post(ActionKind::State, kA, 6, r.note("wizard"), true), Posted::Queued);
    // Its resend of the same state is one.
    EXPECT_EQ(q.wouldTake(ActionKind::State, kA, 6, true), Posted::Replaced);
    // Past the bound, only what was promised gets in.
    for (quint32 sender = 1000; q.pending() < ActionQueue::kTotal; ++sender)
        q.post(ActionKind::State, sender, 1, {}, true);
    EXPECT_EQ(q.wouldTake(ActionKind::State, kB, 1, true), Posted::Dropped);
    q.postPromised(ActionKind::State, kB, 1, r.note("promised"));
    EXPECT_EQ(q.pending(), ActionQueue::kTotal + 1);
}

// Senders above a wizard's pace, one command from each of many
// addresses, take the shared places only: a wizard's command finds room
// however slowly the main thread drains theirs. Light senders fill it all.
TEST(WizardActionQueue, TheTotalIsBoundedWhateverTheSendersAndManyAddressesLeaveAWizardRoom) {
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light senders" : "senders above a wizard's pace");
        ActionQueue q;
        Recorder r;
        int queued = 0;
        for (quint32 sender = 1; sender <= quint32(ActionQueue::kTotal) + 10; ++sender)
            if (q.post(ActionKind::PrimaryId, sender, 0, r.note("x"), light) == Posted::Queued) ++queued;
        EXPECT_EQ(queued, light ? ActionQueue::kTotal : ActionQueue::kTotal - ActionQueue::kKeptForLightSenders);
        EXPECT_EQ(q.wouldTake(ActionKind::State, kA, 3, true), light ? Posted::Dropped : Posted::Queued);
    }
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
    EXPECT_EQ(limit.takeRefused(), 25);
    EXPECT_EQ(limit.takeRefused(), 0);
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

// Each new sender starts with nothing of its own: ten thousand of them in
// 10 ms share one allowance, and the table stays bounded.
TEST(WizardSenderRateLimit, ManySendersKeepABoundedTable) {
    SenderRateLimit limit;
    auto at = SenderRateLimit::Clock::time_point{} + std::chrono::hours(1);
    int allowed = 0;
    for (quint32 sender = 1; sender <= 10000; ++sender, at += std::chrono::microseconds(1))
        allowed += limit.allow(sender, at) ? 1 : 0;
    EXPECT_EQ(allowed, SenderRateLimit::kCeilingBurst);
    EXPECT_EQ(limit.trackedSenders(), SenderRateLimit::kSenders);
}

// A host cycling through source addresses, four commands every 2 ms for
// 35 s (the addresses more or fewer than the table holds), and a wizard
// on another address that sends each command again every 500 ms until it
// is taken, as the wizard does: the flood gets no more than the ceiling
// over all senders, and each of the wizard's commands is taken by its
// second send. The wizard either talked to the device before the flood or
// starts during it.
TEST(WizardSenderRateLimit, AFloodFromManyAddressesStaysUnderTheCeilingAndAWizardGetsThrough) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        int addresses;
        bool wizardKnown;
    } cases[] = {
        {"40 addresses, a new wizard", 40, false},
        {"40 addresses, a known wizard", 40, true},
        {"100 addresses, a known wizard", 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SenderRateLimit limit;
        const auto t0 = SenderRateLimit::Clock::time_point{} + std::chrono::hours(1);
        const quint32 wizard = 0x0A000009;
        if (c.wizardKnown) {
            for (int i = 0; i < 4; ++i) ASSERT_TRUE(limit.allow(wizard, t0 - 10s + i * 500ms));
        }
        int flood = 0;
        int floodLight = 0;
        int floodTurns = 0;
        auto wizardNext = t0 + 5s;  // its next send
        auto wizardFirst = wizardNext;
        int wizardTaken = 0;
        std::chrono::milliseconds slowest{0};
        for (auto at = t0; at < t0 + 35s; at += 2ms, ++floodTurns) {
            const quint32 from = 0x0A000064 + quint32(floodTurns % c.addresses);
            for (int k = 0; k < 4; ++k) {
                const auto verdict = limit.allow(from, at);
                flood += verdict ? 1 : 0;
                floodLight += verdict.light ? 1 : 0;
            }
            if (at < wizardNext) continue;
            if (const auto verdict = limit.allow(wizard, at)) {
                // It passes at a wizard's pace: the queue keeps it a place.
                EXPECT_TRUE(verdict.light);
                slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(at - wizardFirst));
                ++wizardTaken;
                wizardFirst = at + 2s;  // the next command, two seconds on
                wizardNext = wizardFirst;
            } else {
                wizardNext = at + 500ms;
            }
        }
        EXPECT_EQ(floodTurns, 17500);
        // 35 s of the ceiling, its burst and the one second of debt the
        // wizard's pace may take it into.
        EXPECT_LE(flood, SenderRateLimit::kCeilingBurst + 36 * SenderRateLimit::kCeilingPerSecond);
        EXPECT_EQ(floodLight, 0);
        EXPECT_GE(wizardTaken, 14);
        EXPECT_LE(slowest, 500ms);
    }
}

// A sender that the table forgot comes back with an empty bucket: what
// it may send at once is what the shared allowance still holds, not a
// burst of its own.
TEST(WizardSenderRateLimit, AnEvictedSenderComesBackWithNothing) {
    SenderRateLimit limit;
    const auto t0 = SenderRateLimit::Clock::time_point{} + std::chrono::hours(1);
    ASSERT_TRUE(limit.allow(kA, t0));
    // Ten seconds on its bucket is full; it sends thirty at once, the
    // heaviest sender of the table from then on.
    auto at = t0 + std::chrono::seconds(10);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(limit.allow(kA, at));
    // Sixty-four new senders, one command each; the last of them pushes kA out.
    for (quint32 sender = 100; sender < 100 + quint32(SenderRateLimit::kSenders); ++sender)
        limit.allow(sender, at += std::chrono::microseconds(1));
    EXPECT_EQ(limit.trackedSenders(), SenderRateLimit::kSenders);
    // The shared allowance, full again after the ten seconds, holds
    // 100 - 30 - 64 now.
    int allowed = 0;
    for (int i = 0; i < SenderRateLimit::kBurst; ++i) allowed += limit.allow(kA, at) ? 1 : 0;
    EXPECT_EQ(allowed, SenderRateLimit::kCeilingBurst - 30 - SenderRateLimit::kSenders);
}

// The refusals' line names the sender refused most often since the last
// one, whoever was refused when the line fell due: a wizard refused once
// while eighty addresses flood is not named for their refusals.
TEST(WizardSenderRateLimit, TheRefusalsAreToldBySender) {
    SenderRateLimit limit;
    auto at = SenderRateLimit::Clock::time_point{} + std::chrono::hours(1);
    // Known for a while at a wizard's pace, then once too often.
    for (int i = 0; i < 10; ++i, at += std::chrono::milliseconds(500)) ASSERT_TRUE(limit.allow(kA, at));
    for (int i = 0; i < SenderRateLimit::kBurst + 1; ++i) (void)limit.allow(kA, at);
    (void)limit.takeRefusedBySender();
    // Eighty flooding addresses empty the ceiling and are refused; the
    // wizard's one refusal comes last.
    int flood = 0;
    for (int round = 0; round < 5; ++round)
        for (quint32 i = 0; i < 80; ++i) flood += limit.allow(0x0A000100 + i, at) ? 0 : 1;
    for (int i = 0; i < 30; ++i) flood += limit.allow(0x0A000100, at) ? 0 : 1;
    const bool wizardRefused = !limit.allow(kA, at);
    ASSERT_TRUE(wizardRefused);
    const SenderRateLimit::Refused r = limit.takeRefusedBySender();
    EXPECT_EQ(r.total, flood + 1);
    EXPECT_EQ(r.most, 0x0A000100u);
    EXPECT_GE(r.mostCount, 30);
    EXPECT_NE(r.most, kA);
    EXPECT_EQ(r.senders, SenderRateLimit::kSenders);  // counted for the first 64 of 81
    EXPECT_TRUE(r.more);
    EXPECT_EQ(limit.takeRefusedBySender().total, 0);
}

}  // namespace
