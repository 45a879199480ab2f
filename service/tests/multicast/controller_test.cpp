// Starting, stopping and refreshing discovery with its threads running: a
// deaf receiver, captured datagrams and the test's clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "discovery_test_support.h"

namespace discoverytest {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

// Waits (bounded) until the sender sent a datagram of the type.
bool waitForType(CaptureSink::Log& log, uint8_t type) {
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            for (const auto& d : log.sent)
                if (!d.isEmpty() && static_cast<uint8_t>(d[0]) == type) return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Waits (bounded) until the send loop has turned `count` times in all.
bool waitForTurns(const multicast::MulticastSender& sender, std::uint64_t count) {
    for (int i = 0; i < 1000 && sender.turns() < count; ++i) std::this_thread::sleep_for(10ms);
    return sender.turns() >= count;
}

TEST_F(DiscoveryTest, AddressChangeLeavesOnlyTheOwnRecord) {
    auto& c = make();
    c.init(false);
    c.onKYBInfoRecived(peer(0x0A000007, 'a'));
    takeEvents();

    c.kybIpRefresh(true);
    EXPECT_FALSE(c.isInitialised());
    EXPECT_EQ(c.receiver(), nullptr);
    c.init(true);
    EXPECT_TRUE(c.isInitialised());
    ASSERT_EQ(c.getKybList().size(), 1);
    EXPECT_STREQ(c.getKybList()[0].key, own().key);
    EXPECT_EQ(takeEvents(), (Events{"changed", "list 0", "changed", "list 0", "changed", "list 1"}));
}

TEST_F(DiscoveryTest, FirstPortReadPutsTheOwnRecordFirstAndStartsAnnouncing) {
    auto& c = make();
    c.init(false);
    EXPECT_TRUE(takeEvents().empty());
    c.onKYBInfoRecived(peer(0x0A000007, 'a'));  // a peer heard before the own record
    EXPECT_FALSE(c.refreshTimerActive());
    {
        std::lock_guard<std::mutex> lock(sent->mutex);
        EXPECT_TRUE(sent->sent.empty()) << "silent without an own record";
    }

    c.onWMICallExecutedForKYBInfo();
    // The peer heard first stays listed behind the own record: written over,
    // it was neither beaten to nor heard until it announced again.
    ASSERT_EQ(c.getKybList().size(), 2);
    EXPECT_STREQ(c.getKybList()[0].key, own().key);
    EXPECT_EQ(c.getKybList()[0].ip, 0x0A000005u);
    EXPECT_EQ(c.getKybList()[1].ip, 0x0A000007u);
    EXPECT_TRUE(c.refreshTimerActive());
    EXPECT_EQ(pairing->calls.load(), 1);
    EXPECT_TRUE(waitForType(*sent, 2));
    EXPECT_TRUE(waitForType(*sent, 1));
}

// A wizard command right after a restart refreshes the own record before
// the port state is known: nothing is announced until the first port read.
TEST_F(DiscoveryTest, RefreshBeforeTheFirstPortReadAnnouncesNothing) {
    auto& c = make();
    c.init(false);
    c.UpdateKYBInfo();
    ASSERT_EQ(c.getKybList().size(), 1);
    // A record taken by the update is sent in the turn after the one then
    // under way, before the next begins: wait for a third.
    ASSERT_NE(c.sender(), nullptr);
    const auto from = c.sender()->turns();
    ASSERT_TRUE(waitForTurns(*c.sender(), from + 3)) << c.sender()->turns() - from << " turns of the send loop";
    {
        std::lock_guard<std::mutex> lock(sent->mutex);
        EXPECT_TRUE(sent->sent.empty()) << "announced before the port state was known";
    }
    c.onWMICallExecutedForKYBInfo();
    EXPECT_TRUE(waitForType(*sent, 2));
}

TEST_F(DiscoveryTest, SilenceRebuildsTheReceiverAndKeepsTheList) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    c.onKYBInfoRecived(peer(0x0A000007, 'a'));
    const auto before = c.getKybList().size();
    const auto* first = c.receiver();
    ASSERT_NE(first, nullptr);

    now->fetch_add(20);
    c.refreshConnection();
    EXPECT_EQ(c.receiver(), first) << "20 s is not yet silence";
    EXPECT_EQ(c.receiver()->getLastMessageTimeStamp(), 20);

    now->fetch_add(1);
    takeEvents();
    c.refreshConnection();
    ASSERT_NE(c.receiver(), nullptr);
    EXPECT_EQ(c.receiver()->getLastMessageTimeStamp(), 0) << "a receiver made now";
    EXPECT_TRUE(c.isInitialised());
    EXPECT_TRUE(c.refreshTimerActive());
    EXPECT_EQ(static_cast<size_t>(c.getKybList().size()), static_cast<size_t>(before));
    EXPECT_EQ(takeEvents(), Events{});
}

TEST_F(DiscoveryTest, ClearingTheListKeepsTheOwnRecord) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    c.onKYBInfoRecived(peer(0x0A000007, 'a'));
    takeEvents();
    c.clearMulticastList();
    EXPECT_EQ(listIps(), std::vector<uint32_t>{0x0A000005});
    EXPECT_EQ(takeEvents(), (Events{"changed", "list 1"}));
}

}  // namespace
}  // namespace discoverytest
