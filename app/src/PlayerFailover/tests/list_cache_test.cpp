// The list cache: replaced whole and announced on every arrival, copies out,
// the three requests in order.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstring>

#include "AppPlayerfailovercontroller.h"
#include "failover_test_support.h"

using playerfailover::AppPlayerfailovercontroller;

// Drives the list cache through its setters and through a service link, and watches its change
// signals with spies. A list set by hand or sent by the link ends up in the getter and in one
// signal that carries it. Each test builds its own cache, so no list or connection passes from one
// test to the next.
TEST(FailoverListCache, EmptyListReplacesAndSameListAnnouncedTwice) {
    AppPlayerfailovercontroller cache;
    QSignalSpy monitor(&cache, &AppPlayerfailovercontroller::heartBeatMonitorListChanged);
    QSignalSpy senders(&cache, &AppPlayerfailovercontroller::heartBeatSenderListChanged);
    QSignalSpy devices(&cache, &AppPlayerfailovercontroller::kybListChanged);
    const QList<PairedInfoStruct> pair{failovertest::entry(failovertest::key('a'), failovertest::key('b'))};
    cache.setHeartBeatMonitorList(pair);
    // An equal list is not filtered out: this second call must account for monitor[1] below.
    cache.setHeartBeatMonitorList(pair);
    cache.setHeartBeatMonitorList({});
    // Stops the test here on a wrong count, as the lines below index the second and third signals.
    ASSERT_EQ(monitor.size(), 3);
    EXPECT_EQ(monitor[1][0].value<QList<PairedInfoStruct>>().size(), 1);
    EXPECT_TRUE(monitor[2][0].value<QList<PairedInfoStruct>>().isEmpty());
    EXPECT_TRUE(cache.heartBeatMonitorList().isEmpty());

    cache.setHeartBeatSenderList({1, 2});
    cache.setHeartBeatSenderList({});
    ASSERT_EQ(senders.size(), 2);
    EXPECT_TRUE(cache.heartBeatSenderList().isEmpty());

    KYBDetail d;
    d.address = 7;
    cache.setKybList({d});
    cache.setKybList({});
    ASSERT_EQ(devices.size(), 2);
    EXPECT_TRUE(cache.kybList().isEmpty());
}

TEST(FailoverListCache, ListenersChangeOnlyTheirCopy) {
    AppPlayerfailovercontroller cache;
    QObject::connect(&cache, &AppPlayerfailovercontroller::heartBeatMonitorListChanged,
                     [](QList<PairedInfoStruct> list) {
                         // Indexing is valid because the one list set in this test has an entry;
                         // an empty list would have no element 0.
                         list[0].heartbeatStatus = 5;
                         list.append(PairedInfoStruct{});
                     });
    QObject::connect(&cache, &AppPlayerfailovercontroller::heartBeatSenderListChanged,
                     [](QList<int> list) { list[0] = 99; });
    cache.setHeartBeatMonitorList({failovertest::entry(failovertest::key('a'), failovertest::key('b'), 1, 1)});
    cache.setHeartBeatSenderList({1});
    ASSERT_EQ(cache.heartBeatMonitorList().size(), 1);
    // Still the 1 it was set with, not the listener's 5, and the size above stays 1 despite the
    // append.
    EXPECT_EQ(cache.heartBeatMonitorList()[0].heartbeatStatus, 1);
    EXPECT_EQ(cache.heartBeatSenderList(), QList<int>{1});
}

TEST(FailoverListCache, InitAsksInOrderAndTheLinkFeedsTheCache) {
    failovertest::Link link;
    AppPlayerfailovercontroller cache;
    cache.connectServiceLink(&link.manager);
    cache.connectServiceLink(&link.manager);  // once per link
    cache.init();
    const auto sent = link.sent();
    ASSERT_EQ(sent.size(), 3);
    // The requests go out as 1, 3, 2 in their low digits, so sorting them by number would break
    // this test.
    EXPECT_EQ(sent[0], ipctest::int32Bytes({0x40000001, 0}));
    EXPECT_EQ(sent[1], ipctest::int32Bytes({0x40000003, 0}));
    EXPECT_EQ(sent[2], ipctest::int32Bytes({0x40000002, 0}));

    QSignalSpy senders(&cache, &AppPlayerfailovercontroller::heartBeatSenderListChanged);
    emit link.manager.notifyHeartBeatSenderList({3, 4});
    // One signal for one notification also shows that the repeated connectServiceLink added no
    // second connection, which would have given two.
    ASSERT_EQ(senders.size(), 1);
    EXPECT_EQ(cache.heartBeatSenderList(), (QList<int>{3, 4}));

    // A tray summary reaches the tray only through the relay.
    QSignalSpy tray(&cache, &AppPlayerfailovercontroller::SystraySetHeartBeatMonitorList);
    cache.setSystrayMonitorList({HeartBeatMonitor{}});
    EXPECT_EQ(tray.size(), 1);
}
