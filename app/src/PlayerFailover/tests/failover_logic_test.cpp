// The page's decisions without widgets: keys, rotation, link paths, the
// content table and the start, state and message tables.
#include <gtest/gtest.h>

#include <cstring>

#include "FailoverLogic.h"
#include "failover_test_support.h"

using namespace playerfailover;
using failovertest::entry;
using failovertest::key;

namespace {
constexpr uint32_t kA = 0x0A000001, kB = 0x0A000002, kC = 0x0A000003;

// The scan stops at the first zero or after 33 bytes, one more than a full key. A 32-character key
// with no zero behind it would therefore come back too long and fail the comparison.
QString keyOf(const HeartBeatMonitor& m) { return QString::fromLatin1(m.pairedKey, int(qstrnlen(m.pairedKey, 33))); }
}  // namespace

TEST(FailoverKeys, ReadWithinTheFieldTrimmedAndExact) {
    // One space, 30 letters and one space make 32 characters, so the trailing space sits at the
    // far end of the key and both ends must be trimmed to get the 30 letters.
    PairedInfoStruct e = entry(" " + key('a').left(30) + " ", key('b'));
    EXPECT_EQ(ownKeyOf(e), QString(key('a').left(30)));
    // No zero anywhere in either field: read to 32 characters, never into
    // the next field or past the record.
    std::memset(e.PairedKYBKey, 'p', sizeof e.PairedKYBKey);
    // Each field gets its own letter, so a read that ran on would show a foreign letter as well as
    // a wrong length.
    std::memset(e.SelfKybKey, 's', sizeof e.SelfKybKey);
    std::memset(e.padding, 'x', sizeof e.padding);
    EXPECT_EQ(pairedKeyOf(e), QString(32, 'p'));
    EXPECT_EQ(ownKeyOf(e), QString(32, 's'));

    // The search goes by the own key: the 32 letters s are the second entry's own key, hence index
    // 1.
    QList<PairedInfoStruct> list{entry(key('a'), key('b'), kA), e};
    EXPECT_EQ(indexByKey(list, QString(32, 's')), 1);
    EXPECT_EQ(indexByKey(list, QString(key('a')).toUpper()), -1);  // case counts
    EXPECT_EQ(entryByKey(list, QString(key('a'))).ipAddress, kA);
    // An unknown key gives an entry with address 0 and status 0, which reads like a silent device
    // without an address.
    const auto none = entryByKey(list, "zz");
    EXPECT_EQ(none.ipAddress, 0u);
    EXPECT_EQ(none.heartbeatStatus, 0);
}

TEST(FailoverKeys, RotationPutsThisDeviceFirstOrKeepsTheOrder) {
    // Each paired key is the own key of the entry before it, and a's is d, so the four entries
    // form a closed ring.
    const QList<PairedInfoStruct> chain{entry(key('a'), key('d')), entry(key('b'), key('a')), entry(key('c'), key('b')),
                                        entry(key('d'), key('c'))};
    // For own key c the list becomes c, d, a, b. A padded key still finds b, while an unknown or
    // empty key leaves a in front.
    struct Case {
        QString own;
        QString first;
    } cases[] = {{key('c'), key('c')},
                 {" " + QString(key('b')) + " ", key('b')},
                 {key('a'), key('a')},
                 {key('z'), key('a')},
                 {"", key('a')}};
    for (const auto& c : cases) {
        // The rotation changes the list in place, so each case needs a fresh copy.
        auto list = chain;
        rotateToKey(list, c.own);
        EXPECT_EQ(ownKeyOf(list[0]), c.first) << c.own.toStdString();
        // Cyclic order kept.
        for (int i = 1; i < list.size(); ++i) EXPECT_EQ(pairedKeyOf(list[i]), ownKeyOf(list[i - 1]));
    }
}

TEST(FailoverLinks, PathsOfTheChain) {
    // Elements are rounded to whole points, so the comparison does not hang on floating-point
    // noise.
    auto points = [](const QPainterPath& p) {
        QList<QPoint> out;
        for (int i = 0; i < p.elementCount(); ++i) out << QPointF(p.elementAt(i)).toPoint();
        return out;
    };
    // Between index 0 and 2 the link moves 488 across and 214 down, which is 244 and 107 for each
    // entry.
    EXPECT_EQ(points(primaryLinkPath(0)), (QList<QPoint>{{78, 0}, {78, 34}, {0, 34}}));
    EXPECT_EQ(points(primaryLinkPath(2)), (QList<QPoint>{{566, 0}, {566, 248}, {0, 248}}));
    // A failover link ends beside the next display, at height 184 for display 1. The last entry
    // wraps round to display 0, so index 2 of 3 ends at 74.
    EXPECT_EQ(points(failoverLinkPath(0, 3)), (QList<QPoint>{{192, 0}, {192, 184}, {0, 184}}));
    EXPECT_EQ(points(failoverLinkPath(2, 3)), (QList<QPoint>{{680, 0}, {680, 74}, {0, 74}}));
    // One entry: its failover link ends beside display 0.
    EXPECT_EQ(points(failoverLinkPath(0, 1)), (QList<QPoint>{{192, 0}, {192, 74}, {0, 74}}));
    EXPECT_EQ(points(configLinkPath()), (QList<QPoint>{{78, 0}, {78, 34}, {0, 34}}));
}

TEST(FailoverContent, TableRowsOfAPair) {
    // Status 1 is a device that is heard and 0 a silent one. The summary numbers run with the
    // lights: 0 green, 1 yellow, 2 red.
    struct Case {
        int selfStatus, partnerStatus;
        int light;
        LinkPen primary, failover;
        int summary;
        QString deviceText, displayText;
    } cases[] = {
        {1, 1, LightGreen, LinkPen::Primary, LinkPen::Standby, 0, "10.0.0.1", "10.0.0.1"},
        {1, 0, LightYellow, LinkPen::Primary, LinkPen::Failover, 1, "10.0.0.1", "10.0.0.1"},
        {0, 1, LightRed, LinkPen::Inactive, LinkPen::Inactive, 2, "-", "-"},
    };
    for (const auto& c : cases) {
        // The two entries back each other up, and the first one is taken as this device.
        const QList<PairedInfoStruct> list{entry(key('a'), key('b'), kA, c.selfStatus),
                                           entry(key('b'), key('a'), kB, c.partnerStatus)};
        const auto rows = diagramContent(list);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].light, c.light);
        EXPECT_EQ(rows[0].primaryPen, c.primary);
        EXPECT_EQ(rows[0].failoverPen, c.failover);
        EXPECT_EQ(rows[0].summary.status, c.summary);
        EXPECT_EQ(rows[0].deviceText, c.deviceText);
        EXPECT_EQ(rows[0].displayText, c.displayText);
        // Address and key stay in the summary even in the third case, where the card texts are
        // dashes.
        EXPECT_EQ(rows[0].summary.ipAddress, kA);
        // The summary's pairedKey carries the entry's own key, here a, and not the partner's b.
        EXPECT_EQ(keyOf(rows[0].summary), QString(key('a')));
    }
    // The partner silent while this device is up: the partner's own row.
    const auto rows = diagramContent({entry(key('a'), key('b'), kA, 1), entry(key('b'), key('a'), kB, 0)});
    // Only silence of the first entry blanks the whole chain. Here the second is silent, so its
    // device card keeps its address.
    EXPECT_EQ(rows[1].light, LightRed);
    EXPECT_EQ(rows[1].deviceText, "10.0.0.2");
    EXPECT_EQ(rows[1].displayText, "10.0.0.1");  // shown by the device that took it over
    EXPECT_EQ(rows[1].summary.status, 2);
}

TEST(FailoverContent, NetworkDownPaintsEverythingInactive) {
    // The first entry is silent, which counts as this device having lost the network. The status 1
    // of b and c is then overruled, and their rows turn out like the first.
    const auto rows = diagramContent(
        {entry(key('a'), key('b'), kA, 0), entry(key('b'), key('c'), kB, 1), entry(key('c'), key('a'), kC, 1)});
    for (const auto& row : rows) {
        EXPECT_EQ(row.deviceText, "-");
        EXPECT_EQ(row.displayText, "-");
        EXPECT_EQ(row.light, LightRed);
        EXPECT_EQ(row.primaryPen, LinkPen::Inactive);
        EXPECT_EQ(row.failoverPen, LinkPen::Inactive);
        EXPECT_EQ(row.summary.status, 2);
    }
}

TEST(FailoverContent, MissingPartnerAndForeignOrEmptyKeys) {
    // Partner missing: yellow while up, a dash on the display card when silent.
    auto rows = diagramContent({entry(key('a'), key('x'), kA, 1), entry(key('b'), key('y'), kB, 0)});
    EXPECT_EQ(rows[0].light, LightYellow);
    EXPECT_EQ(rows[1].light, LightRed);
    // b's display would be shown by the device its paired key names. No entry has the key y, so
    // there is no address to put there.
    EXPECT_EQ(rows[1].displayText, "-");
    // An entry with an empty own key keeps its place and its row.
    rows = diagramContent({entry("", key('b'), 0, 1), entry(key('b'), "", kB, 1)});
    ASSERT_EQ(rows.size(), 2);
    // The summary holds the own key, so an empty one shows as a zero in the first byte.
    EXPECT_EQ(rows[0].summary.pairedKey[0], '\0');
    EXPECT_TRUE(diagramContent({}).isEmpty());
}

TEST(FailoverContent, LongerChainMarksTheLinkToTheSilentDisplay) {
    // a -> b -> c -> a: each device backs up the next (whose paired key is its own).
    const auto rows = diagramContent(
        {entry(key('a'), key('c'), kA, 1), entry(key('b'), key('a'), kB, 0), entry(key('c'), key('b'), kC, 1)});
    // The device backed up by a row is found by looking for the entry whose paired key is the
    // row's own key. For a that is b, which is silent, so a is yellow; for c it is a, which is
    // heard, so c is green.
    EXPECT_EQ(rows[0].light, LightYellow);  // a takes over b's display
    EXPECT_EQ(rows[0].failoverPen, LinkPen::Failover);
    EXPECT_EQ(rows[1].light, LightRed);
    EXPECT_EQ(rows[1].displayText, "10.0.0.1");  // b's display shown by a
    EXPECT_EQ(rows[2].light, LightGreen);        // c backs up a, which is heard
    EXPECT_EQ(rows[2].failoverPen, LinkPen::Standby);
}

TEST(FailoverContent, KeysWithoutZeroStayInTheirField) {
    auto e = entry("", "", kA, 1);
    // All three fields hold the same letter, so here a read past the key would show only in its
    // length.
    std::memset(e.SelfKybKey, 'k', sizeof e.SelfKybKey);
    std::memset(e.PairedKYBKey, 'k', sizeof e.PairedKYBKey);
    std::memset(e.padding, 'k', sizeof e.padding);
    const auto rows = diagramContent({e});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(keyOf(rows[0].summary), QString(32, 'k'));
    EXPECT_EQ(rows[0].light, LightGreen);  // its own partner, heard
}

TEST(FailoverTables, StartView) {
    // The first four fields go into planStart and the last three are expected back. A configState
    // of -1 means no configuration step, and 8 and 9 are numbers that configStateStep takes as
    // well. With value 1, status 0 and state 6 the saved list is taken even when it is empty, but
    // then the plan falls back to step 9 and view 0.
    struct Case {
        int value, configStatus, state;
        bool savedEmpty;
        bool takeSaved;
        int configState, view;
    } cases[] = {
        {0, 1, 6, false, false, -1, 0}, {-1, 0, 6, false, false, -1, 0}, {1, 1, 6, false, false, -1, 1},
        {1, 0, 6, false, true, -1, 2},  {1, 0, 6, true, true, 9, 0},     {1, 0, 5, false, false, 9, 0},
        {1, -1, 0, false, false, 8, 0},
    };
    for (const auto& c : cases) {
        const auto plan = planStart(c.value, c.configStatus, c.state, c.savedEmpty);
        EXPECT_EQ(plan.takeSaved, c.takeSaved) << c.value << c.configStatus << c.state;
        EXPECT_EQ(plan.configState, c.configState) << c.value << c.configStatus << c.state;
        EXPECT_EQ(plan.view, c.view) << c.value << c.configStatus << c.state;
    }
}

TEST(FailoverTables, ConfigurationStatesAndCablingMessages) {
    EXPECT_EQ(configStateStep(8).view, 1);
    EXPECT_TRUE(configStateStep(8).clearPaired);
    EXPECT_EQ(configStateStep(9).runningFlag, 0);
    EXPECT_TRUE(configStateStep(10).failoverOff);
    EXPECT_EQ(configStateStep(10).switchChecked, 0);
    // State 6 can arrive on the configuration notice too, so this step has to leave it alone. A -1
    // in view or switchChecked means that part stays as it is.
    for (int other : {6, 0, 7, 11, -1}) {
        EXPECT_STREQ(configStateStep(other).log, "Ignore for Configuration tool");
        EXPECT_EQ(configStateStep(other).view, -1);
        EXPECT_EQ(configStateStep(other).switchChecked, -1);
    }
    EXPECT_EQ(portMessage(2, 0).text, "Disconnect HDMI2 on 0.0.0.0 on the display attached to HDMI2");
    EXPECT_EQ(portMessage(2, kA).text, "Disconnect HDMI2 on 10.0.0.1 on the display attached to HDMI2");
    EXPECT_EQ(portMessage(0, 0).type, 0);
    EXPECT_EQ(portMessage(4, 0).type, 1);
    EXPECT_TRUE(portMessage(6, 0).close);
    // Code 7 neither opens a message nor closes one.
    EXPECT_EQ(portMessage(7, 0).type, -1);
    EXPECT_FALSE(portMessage(7, 0).close);
}
