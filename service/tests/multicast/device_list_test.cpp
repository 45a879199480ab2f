// Merging received records into the device list, one direct call per row,
// with the list and the signals after it.
#include <gtest/gtest.h>

#include <cstring>

#include "common/multicast_receiver.h"
#include "discovery_test_support.h"
#include "log_test_support.h"

namespace discoverytest {
namespace {

using Events = std::vector<std::string>;
const Events kChanged{"changed", "list 1"};
const Events kChangedTwo{"changed", "list 2"};
const Events kChangedThree{"changed", "list 3"};

constexpr uint32_t kA = 0x0A000007;  // 10.0.0.7
constexpr uint32_t kA2 = 0x0A000008;
constexpr uint32_t kB = 0x0A000009;

TEST_F(DiscoveryTest, MergeTable) {
    auto& c = make();
    LogCapture log;
    const auto a = peer(kA, 'a', {QStringLiteral("D1"), QStringLiteral("D2")});

    c.onKYBInfoRecived(a);
    EXPECT_EQ(takeEvents(), kChanged) << "new device";
    ASSERT_EQ(c.getKybList().size(), 1);
    EXPECT_STREQ(c.getKybList()[0].systemName, "");
    EXPECT_EQ(c.getKybList()[0].edidList, a.edidList);

    c.onKYBInfoRecived(a);
    EXPECT_EQ(takeEvents(), Events{}) << "the same again";

    auto stateOnly = a;
    stateOnly.currentState = 6;
    multicast::setHostNameField(stateOnly, QStringLiteral("renamed"));
    c.onKYBInfoRecived(stateOnly);
    EXPECT_EQ(takeEvents(), Events{}) << "state and host name only";
    EXPECT_EQ(c.getKybList()[0].currentState, 0);

    auto moved = a;
    moved.ip = kA2;
    c.onKYBInfoRecived(moved);
    EXPECT_EQ(takeEvents(), kChanged) << "new address";
    EXPECT_EQ(listIps(), std::vector<uint32_t>{kA2});
    EXPECT_TRUE(log.has(QStringLiteral("kyb list is changed, kyb ip[10.0.0.7] (1 since the last such line)")))
        << log.lines().join('\n').toStdString();

    // The same display id at the same position as another device's.
    const auto b = peer(kB, 'b', {QStringLiteral("D1")});
    c.onKYBInfoRecived(b);
    EXPECT_EQ(takeEvents(), (Events{"incorrect", "changed", "list 2"})) << "shared id, appended";
    c.onKYBInfoRecived(b);
    EXPECT_EQ(takeEvents(), Events{"incorrect"}) << "again on every announcement";

    c.onKYBInfoRecived(peer(0, 'z'));
    EXPECT_EQ(takeEvents(), Events{}) << "no address";
}

TEST_F(DiscoveryTest, EmptyDisplayIdsMatchOnlyWhenBothHaveAPosition) {
    auto& c = make();
    c.onKYBInfoRecived(peer(kA, 'a'));
    c.onKYBInfoRecived(peer(kB, 'b'));
    EXPECT_EQ(takeEvents(), (Events{"changed", "list 1", "changed", "list 2"})) << "no ids on both sides";

    c.onKYBInfoRecived(peer(0x0A00000A, 'c', {QString()}));
    c.onKYBInfoRecived(peer(0x0A00000B, 'd', {QString()}));
    EXPECT_EQ(takeEvents(), (Events{"changed", "list 3", "incorrect", "changed", "list 4"})) << "\"\" on both";
}

TEST_F(DiscoveryTest, OwnEntryWithoutAddressIsTakenOverByTheSameDisplays) {
    ip->store(0);
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();  // the own record, address 0, at position 0
    ASSERT_EQ(listIps(), std::vector<uint32_t>{0});
    takeEvents();

    c.onKYBInfoRecived(peer(kA, 'a', {QStringLiteral("Q-other")}));  // differs at the first byte
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{0, kA}));
    c.onKYBInfoRecived(peer(kB, 'b', {QStringLiteral("P-same-first-byte")}));
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{kB, kA}));
    EXPECT_EQ(takeEvents(), (Events{"changed", "list 2", "changed", "list 2"}));
}

TEST_F(DiscoveryTest, AtMost64OtherDevices) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    for (uint32_t i = 0; i < 64; ++i) {
        auto r = peer(0x0A010000 + i, 'a');
        multicast::setTextField(r.key, sizeof r.key, QByteArray::number(i).rightJustified(32, 'x'));
        c.onKYBInfoRecived(r);
    }
    ASSERT_EQ(c.getKybList().size(), 65);
    takeEvents();
    LogCapture log;

    c.onKYBInfoRecived(peer(0x0A020000, 'n'));
    EXPECT_EQ(c.getKybList().size(), 65);
    EXPECT_EQ(takeEvents(), Events{});
    EXPECT_TRUE(log.has(QStringLiteral("Device list full, announcement of [10.2.0.0] dropped (1 since the last such line)")));

    // Known devices still move.
    auto known = peer(0x0A030000, 'a');
    multicast::setTextField(known.key, sizeof known.key, QByteArray::number(5).rightJustified(32, 'x'));
    c.onKYBInfoRecived(known);
    EXPECT_EQ(c.getKybList()[6].ip, 0x0A030000u);
}

// One host can announce any number of keys: a device of the pair table
// still gets a place (the longest-listed unpaired entry goes), and entries
// not announced again leave the list after three refresh intervals.
TEST_F(DiscoveryTest, AFloodOfKeysCannotKeepAPairedDeviceOut) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    const auto flooded = [](uint32_t i) {
        auto r = peer(0x0A010000 + i, 'a');
        multicast::setTextField(r.key, sizeof r.key, QByteArray::number(i).rightJustified(32, 'f'));
        return r;
    };
    for (uint32_t i = 0; i < 200; ++i) c.onKYBInfoRecived(flooded(i));
    ASSERT_EQ(c.getKybList().size(), 65);
    takeEvents();
    LogCapture log;

    const auto partner = peer(0x0A000063, 'p');
    pairing->setPaired({QByteArray(32, 'p'), QByteArray(own().key)});
    c.onKYBInfoRecived(partner);
    EXPECT_EQ(c.getKybList().size(), 65);
    EXPECT_EQ(listIps()[1], 0x0A010001u);  // flooded 0 made room
    EXPECT_EQ(listIps().back(), 0x0A000063u);
    EXPECT_EQ(takeEvents(), (Events{"changed", "list 65"}));
    EXPECT_TRUE(log.has(QStringLiteral("Device list full, [10.1.0.0] taken off for paired device [10.0.0.99]")));
    // The paired entry is not the one that makes room for the next.
    pairing->setPaired({QByteArray(32, 'p'), QByteArray(32, 'q')});
    c.onKYBInfoRecived(peer(0x0A000064, 'q'));
    EXPECT_EQ(listIps()[63], 0x0A000063u);
    EXPECT_EQ(listIps()[64], 0x0A000064u);

    // The flood stops: after three refresh intervals without their own
    // announcements the flooded entries are gone, the partner that kept
    // announcing stays.
    for (int step = 0; step < 4; ++step) {
        *now += 20;
        c.onKYBInfoRecived(partner);
    }
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, 0x0A000063u}));
    EXPECT_TRUE(log.has(QStringLiteral("Device [10.1.0.2] not heard for 60 s: off the list")));
}

TEST_F(DiscoveryTest, RecordsClaimingTheOwnKeyOrMoreThanTwoDisplaysAreCut) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    const ConfigKYBDetail ownBefore = c.getKybList().value(0);
    takeEvents();

    auto impostor = peer(0x0A000063, 'a', {QStringLiteral("X")});
    std::memcpy(impostor.key, own().key, sizeof impostor.key);
    c.onKYBInfoRecived(impostor);
    EXPECT_EQ(takeEvents(), Events{});
    ASSERT_EQ(c.getKybList().size(), 1);
    EXPECT_EQ(c.getKybList()[0].ip, ownBefore.ip);
    EXPECT_EQ(c.getKybList()[0].edidList, ownBefore.edidList);

    QList<QString> many;
    for (int i = 0; i < 254; ++i) many.append(QStringLiteral("D%1").arg(i));
    c.onKYBInfoRecived(peer(kA, 'a', many));
    ASSERT_EQ(c.getKybList().size(), 2);
    EXPECT_EQ(c.getKybList()[1].edidList, (QList<QString>{"D0", "D1"}));
}

// A paired device's entry keeps its listed address: another host's records
// of its key (at another address, in another display mode) change nothing
// while the listed address announces, and are logged once a minute with
// their count; that address counts as the key's announcer all the same
// (the heartbeat check hears the key from there too). Once the listed
// address has stopped announcing for the move time, the entry follows the
// key to the address announcing it (a partner given a new address).
TEST_F(DiscoveryTest, APairedDeviceKeepsItsListedAddressUntilItFallsSilent) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    auto partner = peer(kB, 'p', {QStringLiteral("D1")});
    partner.displayMode = 3;
    const QByteArray key(32, 'p');
    pairing->setPaired({key, QByteArray(own().key)});
    c.onKYBInfoRecived(partner);
    ASSERT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    takeEvents();
    LogCapture log;

    auto elsewhere = partner;
    elsewhere.ip = kA;
    elsewhere.displayMode = 1;
    for (int step = 0; step < 90; ++step) {  // a minute and a half, both announcing each second
        *now += 1;
        c.onKYBInfoRecived(elsewhere);
        c.onKYBInfoRecived(partner);
    }
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    EXPECT_EQ(c.getKybList()[1].displayMode, 3);
    EXPECT_EQ(takeEvents(), Events{});
    const QString held = QStringLiteral("Paired device [%1] announced from [10.0.0.7] while listed at [10.0.0.9]: "
                                        "kept there (%2 since the last line)")
                             .arg(QString(32, 'p'));
    EXPECT_EQ(log.lines().filter("while listed at").size(), 2) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.has(held.arg(1)));
    EXPECT_TRUE(log.has(held.arg(60)));
    EXPECT_TRUE(c.announcedFrom(key, kA));
    EXPECT_TRUE(c.announcedFrom(key, kB));
    EXPECT_FALSE(c.announcedFrom(key, 0x0A000063));
    EXPECT_FALSE(c.announcedFrom(QByteArray(32, 'q'), kA));

    // The partner falls silent at its listed address, the other goes on:
    // held within the move time, moved once it has passed.
    *now += 2;
    c.onKYBInfoRecived(elsewhere);
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    *now += 1;
    c.onKYBInfoRecived(elsewhere);
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kA}));
    EXPECT_EQ(takeEvents(), kChangedTwo);
    EXPECT_TRUE(log.has(QStringLiteral("Paired device [%1] moved from [10.0.0.9] to [10.0.0.7]: its listed address "
                                       "fell silent")
                            .arg(QString(32, 'p'))))
        << log.lines().join('\n').toStdString();
    // An address that announced the key a minute ago no longer counts.
    *now += 60;
    EXPECT_FALSE(c.announcedFrom(key, kB));
}

// A paired device that changes address twice (a second renewal before the
// first was long over) is followed both times, each within the move time,
// and pushed at once each time: each move comes from a source of its own.
// A move back to an address it had also follows.
TEST_F(DiscoveryTest, APairedDeviceThatMovesTwiceIsFollowedEachTime) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    auto partner = peer(kB, 'p', {QStringLiteral("D1")});
    partner.displayMode = 3;
    pairing->setPaired({QByteArray(32, 'p'), QByteArray(own().key)});
    c.onKYBInfoRecived(partner);
    takeEvents();
    for (const uint32_t to : {kA, kA2, kB}) {
        SCOPED_TRACE(to);
        *now += 3;
        auto moved = partner;
        moved.ip = to;
        c.onKYBInfoRecived(moved);
        EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, to}));
        EXPECT_EQ(takeEvents(), kChangedTwo);
    }
}

// The addresses the heartbeats also go to: every address that announced a
// paired key in the last minute, the listed one and the held ones, eight a
// key at most however many addresses announce it (a host cycling forged
// addresses makes the device send to a few, not to each); an unpaired key's
// announcers count for nothing.
TEST_F(DiscoveryTest, TheHeartbeatsGoToAFewRecentAnnouncersOfAPairedKey) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    const QByteArray key(32, 'p');
    pairing->setPaired({key, QByteArray(own().key)});
    auto partner = peer(kB, 'p', {QStringLiteral("D1")});
    c.onKYBInfoRecived(partner);
    c.onKYBInfoRecived(peer(kA, 'u'));
    EXPECT_EQ(c.pairedAnnouncers(), (QList<quint32>{kB}));
    for (quint32 i = 0; i < 12; ++i) {
        auto other = partner;
        other.ip = 0x0A000014 + i;  // 10.0.0.20 on
        c.onKYBInfoRecived(other);
    }
    const QList<quint32> sent = c.pairedAnnouncers();
    EXPECT_EQ(sent.size(), 8);
    EXPECT_FALSE(sent.contains(kA));
    EXPECT_TRUE(sent.contains(0x0A00001F));  // the latest
    *now += 60;
    EXPECT_EQ(c.pairedAnnouncers(), QList<quint32>{});
}

// One host re-announcing its own record with a field changed, hundreds of
// times a second: its replacements are logged and pushed once a second with
// their count; the list always holds the latest record, and what changed
// within the second is pushed once the second is over (at the source's next
// announcement, or at the refresh when it falls silent). Another source's
// change within that second waits for the next push too (one a second in
// all, however many sources), and goes with it.
TEST_F(DiscoveryTest, ASourcesReplacementsArePushedOnceASecondWithTheirCount) {
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    auto flooder = peer(kA, 'f');
    c.onKYBInfoRecived(flooder);
    takeEvents();
    LogCapture log;
    for (int i = 0; i < 300; ++i) {
        flooder.ports = 1 + i % 2;
        flooder.displayMode = 1 + 2 * (i % 2);
        c.onKYBInfoRecived(flooder);
    }
    EXPECT_EQ(takeEvents(), kChangedTwo) << "the first, at once";
    EXPECT_EQ(log.lines().filter("kyb list is changed").size(), 1);
    EXPECT_EQ(c.getKybList()[1].displayMode, flooder.displayMode) << "the list holds the latest";

    auto other = peer(kB, 'o');
    c.onKYBInfoRecived(other);
    takeEvents();
    other.displayMode = 3;
    c.onKYBInfoRecived(other);
    EXPECT_EQ(takeEvents(), Events{}) << "another source's change, within the second";

    *now += 1;
    c.onKYBInfoRecived(flooder);  // unchanged: what it owes goes out, the other's with it
    EXPECT_EQ(takeEvents(), kChangedThree);
    EXPECT_TRUE(log.has(QStringLiteral("kyb list is changed, kyb ip[10.0.0.7] (299 since the last such line)")))
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(c.getKybList()[2].displayMode, 3);
    c.onKYBInfoRecived(other);
    EXPECT_EQ(takeEvents(), Events{}) << "owed nothing";

    // Changed again within the second, then silent: the refresh pushes it.
    flooder.displayMode = 2;
    c.onKYBInfoRecived(flooder);
    EXPECT_EQ(takeEvents(), Events{});
    c.refreshConnection();
    EXPECT_EQ(takeEvents(), kChangedThree);
    EXPECT_TRUE(log.has(QStringLiteral("kyb list is changed (1 held back since the last such lines)")));
    c.refreshConnection();
    EXPECT_EQ(takeEvents(), Events{});
}

// The service's receiver takes a record only from the address it states
// (an IPv4 source, mapped or not); one over IPv6 cannot show it and is
// left out unlogged. The rest are logged once a minute per source, and a
// flood of sources shares one line past the table.
TEST(DiscoveryReceiver, ARecordCountsOnlyFromTheAddressItStates) {
    qint64 clock = 1000;
    multicast::ReceiverOptions options;
    options.listen = false;
    options.sourceMustMatch = true;
    multicast::MulticastReceiver receiver(options, [&] { return clock; });
    int taken = 0;
    QObject::connect(&receiver, &multicast::MulticastReceiver::notifyKYBInfoRecived,
                     [&](const ConfigKYBDetail&) { ++taken; });
    const QByteArray record = multicast::buildDeviceAnnouncement(multicast::kyb_multicast_message, peer(kA, 'a'));
    LogCapture log;
    const struct {
        const char* source;
        int taken;
        uint32_t foreign;
    } rows[] = {{"10.0.0.7", 1, 0}, {"::ffff:10.0.0.7", 1, 0}, {"10.0.0.8", 0, 1}, {"10.0.0.8", 0, 1},
                {"fe80::1", 0, 0},  {"", 1, 0}};
    for (const auto& row : rows) {
        const int takenBefore = taken;
        const uint32_t foreignBefore = receiver.getCountOfForeignSourceRecords();
        receiver.parseMulticastMessage(record, QHostAddress(QString::fromLatin1(row.source)));
        EXPECT_EQ(taken - takenBefore, row.taken) << row.source;
        EXPECT_EQ(receiver.getCountOfForeignSourceRecords() - foreignBefore, row.foreign) << row.source;
    }
    EXPECT_EQ(log.lines(), QStringList{"Announcement from [10.0.0.8] stating [10.0.0.7] dropped (1 since the last line)"});
    clock += 60;
    receiver.parseMulticastMessage(record, QHostAddress(QStringLiteral("10.0.0.8")));
    EXPECT_TRUE(log.has("Announcement from [10.0.0.8] stating [10.0.0.7] dropped (2 since the last line)"));

    log.clear();
    for (uint32_t i = 0; i < 1000; ++i) receiver.parseMulticastMessage(record, QHostAddress(0x0A010000 + i));
    // The table's 256 sources (10.0.0.8 is one) a line each, the rest one.
    const QStringList lines = log.lines();
    EXPECT_EQ(lines.size(), 256);
    EXPECT_EQ(lines.filter("Announcement from [other sources]").size(), 1);
    EXPECT_EQ(taken, 3);
}

}  // namespace
}  // namespace discoverytest
