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
    EXPECT_EQ(takeEvents(), Events{}) << "again within the second";
    *now += 1;
    c.onKYBInfoRecived(b);
    EXPECT_EQ(takeEvents(), Events{"incorrect"}) << "once a second while it lasts";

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

// A paired device whose heartbeats count stays listed when its
// announcements no longer arrive (a switch that stops forwarding the
// group): its entry, and this device's heartbeats, stay. Once it neither
// announces nor beats for the age-out time it leaves the list.
TEST_F(DiscoveryTest, APairedDeviceThatBeatsStaysListedWithoutAnnouncements) {
    constexpr uint32_t kSubnet = 0xFFFFFF00u;
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    const QByteArray key(32, 'p');
    pairing->setPaired({key, QByteArray(own().key)});
    c.onKYBInfoRecived(peer(kB, 'p'));
    const auto other = peer(kA, 'a');  // announces throughout: each of its records runs the age-out
    c.onKYBInfoRecived(other);
    ASSERT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB, kA}));
    LogCapture log;
    for (int step = 0; step < 6; ++step) {
        *now += 20;
        c.heardBeat(key, kB, kSubnet);
        c.onKYBInfoRecived(other);
    }
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB, kA}));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("not heard for")).isEmpty());
    for (int step = 0; step < 3; ++step) {
        *now += 20;
        c.onKYBInfoRecived(other);
    }
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kA}));
    EXPECT_TRUE(log.has(QStringLiteral("Device [10.0.0.9] not heard for 180 s: off the list")))
        << log.lines().join('\n').toStdString();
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

// A paired key's entry changes only from where the key beats (a heartbeat
// that counted, from a subnet of the interface it came in on or from the
// listed address): a host announcing it first (from a forged address off
// the subnet, in display mode 1) is listed, but can change nothing, and no
// number of addresses announcing the key moves the entry; the partner's
// first heartbeat from its subnet makes its own record take the entry
// whole. Off-subnet heartbeats (from the listed address only) give way to
// one from the subnet; a partner that stops beating cannot change its
// entry, nor can any other host that does not beat.
TEST_F(DiscoveryTest, OnlyWhereAPairedKeyBeatsCanItsEntryChangeOrMove) {
    constexpr uint32_t kForged = 0xC6336401;  // 198.51.100.1
    constexpr uint32_t kSubnet = 0xFFFFFF00u;
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    const QByteArray key(32, 'p');
    pairing->setPaired({key, QByteArray(own().key)});
    auto first = peer(kForged, 'p', {QStringLiteral("D1")});
    c.onKYBInfoRecived(first);
    ASSERT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kForged}));
    takeEvents();
    LogCapture log;

    auto persistent = first;
    persistent.displayMode = 3;
    c.onKYBInfoRecived(persistent);  // the listed address, not beating
    for (uint32_t i = 2; i <= 9; ++i) {
        auto forged = persistent;
        forged.ip = 0xC6336400 + i;
        c.onKYBInfoRecived(forged);
    }
    auto partner = peer(kB, 'p', {QStringLiteral("D1")});
    partner.displayMode = 3;
    c.onKYBInfoRecived(partner);  // the partner, before its first heartbeat
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kForged}));
    EXPECT_EQ(c.getKybList()[1].displayMode, 1);
    EXPECT_EQ(takeEvents(), Events{});
    EXPECT_TRUE(log.has(QStringLiteral("Paired device [%1] announced from [10.0.0.9] while listed at [198.51.100.1]: "
                                       "kept there (1 since the last line)")
                            .arg(QString(32, 'p'))))
        << log.lines().join('\n').toStdString();

    // The listed forger beats from its own address (counted there only):
    // its record changes the entry; the partner's heartbeat from the subnet
    // takes the key's place all the same, and its record takes the entry.
    c.heardBeat(key, kForged, 0);
    c.onKYBInfoRecived(persistent);
    EXPECT_EQ(c.getKybList()[1].displayMode, 3);
    c.heardBeat(key, kB, kSubnet);
    c.heardBeat(key, kForged, 0);
    c.onKYBInfoRecived(first);
    EXPECT_EQ(c.getKybList()[1].displayMode, 3);
    takeEvents();
    *now += 1;  // a push a second: the move's goes out at once
    c.onKYBInfoRecived(partner);
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    EXPECT_EQ(takeEvents(), kChangedTwo);
    EXPECT_TRUE(log.has(QStringLiteral("Paired device [%1] moved from [198.51.100.1] to [10.0.0.9]: it beats "
                                       "from there (1 since the last such line)")
                            .arg(QString(32, 'p'))))
        << log.lines().join('\n').toStdString();

    // While the partner beats, no other address, on or off the subnet,
    // beating or not, moves the entry; the partner's own change is taken.
    auto other = peer(kA, 'p', {QStringLiteral("D1")});
    for (int step = 0; step < 10; ++step) {
        *now += 1;
        c.heardBeat(key, kB, kSubnet);
        c.heardBeat(key, kA, kSubnet);
        c.onKYBInfoRecived(other);
        c.onKYBInfoRecived(first);
        c.onKYBInfoRecived(partner);
    }
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    EXPECT_EQ(takeEvents(), Events{});
    partner.ports = 3;
    c.onKYBInfoRecived(partner);
    EXPECT_EQ(c.getKybList()[1].ports, 3);
    EXPECT_EQ(takeEvents(), kChangedTwo);

    // It stops beating (its records go on): its change is kept out, and
    // the other host, announcing display mode 1, moves nothing, not even
    // once it beats in the partner's place while the partner, which beat
    // from its listed address, still announces there.
    *now += 4;
    partner.ports = 1;
    c.onKYBInfoRecived(partner);
    c.onKYBInfoRecived(other);
    c.heardBeat(key, kA, kSubnet);
    c.onKYBInfoRecived(other);
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    EXPECT_EQ(c.getKybList()[1].ports, 3);
    EXPECT_EQ(c.getKybList()[1].displayMode, 3);
    EXPECT_EQ(takeEvents(), Events{});
}

// A host announced a paired key first from off the subnet, in display mode
// 1, and never beats; the partner, of an earlier build, beats from one
// address of the subnet and announces another. Its record takes the entry
// (the forged one could never beat from the subnet); then neither the
// forged address nor another off the subnet takes it back.
TEST_F(DiscoveryTest, AnEntryListedOffTheSubnetTheKeyBeatsOnGoesToTheKeysRecordFromThere) {
    constexpr uint32_t kForged = 0xC6336401;  // 198.51.100.1
    constexpr uint32_t kSubnet = 0xFFFFFF00u;
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    const QByteArray key(32, 'p');
    pairing->setPaired({key, QByteArray(own().key)});
    const auto forged = peer(kForged, 'p', {QStringLiteral("D1")});
    c.onKYBInfoRecived(forged);
    ASSERT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kForged}));
    ASSERT_EQ(c.getKybList()[1].displayMode, 1);
    auto partner = peer(kB, 'p', {QStringLiteral("D1")});
    partner.displayMode = 3;
    c.onKYBInfoRecived(partner);  // before the key beats: held
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kForged}));

    c.heardBeat(key, kA, kSubnet);
    c.onKYBInfoRecived(partner);
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    EXPECT_EQ(c.getKybList()[1].displayMode, 3);
    auto elsewhere = forged;
    elsewhere.ip = kForged + 1;
    for (int step = 0; step < 5; ++step) {
        *now += 1;
        c.heardBeat(key, kA, kSubnet);
        c.onKYBInfoRecived(forged);
        c.onKYBInfoRecived(elsewhere);
    }
    EXPECT_EQ(listIps(), (std::vector<uint32_t>{own().ip, kB}));
    EXPECT_EQ(c.getKybList()[1].displayMode, 3);
}

// A paired device given a new address (three renewals): once its listed
// address has neither beaten nor announced for a while and the key beats
// from the new one, the entry follows it there, each time.
TEST_F(DiscoveryTest, APairedDeviceThatMovesIsFollowedWhereItBeats) {
    constexpr uint32_t kSubnet = 0xFFFFFF00u;
    auto& c = make();
    c.init(false);
    c.onWMICallExecutedForKYBInfo();
    const QByteArray key(32, 'p');
    pairing->setPaired({key, QByteArray(own().key)});
    auto partner = peer(kB, 'p', {QStringLiteral("D1")});
    partner.displayMode = 3;
    c.onKYBInfoRecived(partner);
    takeEvents();

    uint32_t from = kB;
    for (const uint32_t to : {kA, kA2, kB}) {
        SCOPED_TRACE(to);
        auto moved = partner;
        moved.ip = to;
        // The old address falls silent; the new one beats every second.
        // Within the hold of the old one's heartbeat nothing moves.
        c.heardBeat(key, from, kSubnet);
        for (int second = 1; second <= 4; ++second) {
            *now += 1;
            c.heardBeat(key, to, kSubnet);
            c.onKYBInfoRecived(moved);
            EXPECT_EQ(listIps()[1], second <= 3 ? from : to) << second;
        }
        EXPECT_EQ(takeEvents(), kChangedTwo);
        from = to;
    }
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

    // Changed again within the second, then silent: the refresh after the
    // second pushes it.
    flooder.displayMode = 2;
    c.onKYBInfoRecived(flooder);
    EXPECT_EQ(takeEvents(), Events{});
    *now += 1;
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
    } rows[] = {{"10.0.0.7", 1, 0}, {"::ffff:10.0.0.7", 1, 0}, {"10.0.0.8", 0, 1},
                {"10.0.0.8", 0, 1}, {"fe80::1", 0, 0},         {"", 1, 0}};
    for (const auto& row : rows) {
        const int takenBefore = taken;
        const uint32_t foreignBefore = receiver.getCountOfForeignSourceRecords();
        receiver.parseMulticastMessage(record, QHostAddress(QString::fromLatin1(row.source)));
        EXPECT_EQ(taken - takenBefore, row.taken) << row.source;
        EXPECT_EQ(receiver.getCountOfForeignSourceRecords() - foreignBefore, row.foreign) << row.source;
    }
    EXPECT_EQ(log.lines(),
              QStringList{"Announcement from [10.0.0.8] stating [10.0.0.7] dropped (1 since the last line)"});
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
