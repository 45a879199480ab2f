// The discovery table: rows, captions, the selection rule and what it
// publishes.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "KYBDiscoveryModel.h"

namespace {

// Exercises a Qt table model that gathers announced devices and lets some of them be ticked.
// Records built here go in through updateKybInfo and are matched by key; setData on column 0 ticks
// a row, and the outcome is read back through data, flags, rows and the model's signals. Ticking
// also fills a row's label texts and publishes the ticked rows, so tests of those must tick first.
// The last test uses no model: it checks the record's equality and its conversion from a
// ConfigKYBDetail.
KYBData device(const QString& key, const QString& name, uint32_t ip, uint32_t ports = 1) {
    KYBData r;
    r.key = key;
    r.systemName = name;
    r.ip = ip;
    r.ports = ports;
    return r;
}

constexpr uint32_t k192_168_1_20 = 0xC0A80114;

class DiscoveryModel : public testing::Test {
protected:
    KYBDiscoveryModel model{0, 4};

    QString text(int row) const { return model.data(model.index(row, 1)).toString(); }
    // Edit role is what stores a tick; the same call with Display role leaves configenabled alone,
    // as SetDataCases shows.
    bool tick(int row, bool on = true) { return model.setData(model.index(row, 0), on ? 1 : 0, Qt::EditRole); }
    bool tickable(int row) const { return model.flags(model.index(row, 0)).testFlag(Qt::ItemIsUserCheckable); }
};

TEST_F(DiscoveryModel, FirstAnnouncementBecomesRowA) {
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateKybInfo(device("k1", "lobby-pc", k192_168_1_20));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(text(0), "KYB-A: lobby-pc (192.168.1.20)");
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 0);
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::EditRole).isValid());
    // Row 1 is past the single row, so index() gives an invalid index and data() an empty
    // QVariant.
    EXPECT_FALSE(model.data(model.index(1, 1)).isValid());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Monitor This Application");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "KYB IP");
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
}

TEST_F(DiscoveryModel, KnownNamedDeviceStaysAsItWas) {
    model.updateKybInfo(device("k1", "lobby-pc", k192_168_1_20, 1));
    // Same key, but a new name, address and port count: none of them may reach the row, since it
    // already has a name.
    model.updateKybInfo(device("k1", "other-name", k192_168_1_20 + 1, 3));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rows()[0].ports, 1u);
    EXPECT_EQ(text(0), "KYB-A: lobby-pc (192.168.1.20)");
}

TEST_F(DiscoveryModel, NamedAnnouncementReplacesUnnamedRowKeepingWizardState) {
    model.updateKybInfo(device("k1", "", k192_168_1_20, 1));
    EXPECT_EQ(text(0), "KYB-A:  (192.168.1.20)");
    ASSERT_TRUE(tick(0));
    // Writes straight into the model's own row, standing in for state the wizard gathers between
    // two announcements.
    KYBData& stored = const_cast<KYBData&>(model.rows()[0]);
    stored.displayId1 = "PRIMARY";
    stored.currentState = 8;
    stored.connectPrimaryPortMessageSent = true;
    stored.persistentEnableMessageSent = true;
    // A copy, because the next named announcement overwrites the row that stored refers to.
    const QString label = stored.label;

    model.updateKybInfo(device("k1", "   ", k192_168_1_20, 2));  // blanks only: no name
    EXPECT_EQ(model.rows()[0].ports, 1u);
    model.updateKybInfo(device("k1", "lobby-pc", k192_168_1_20, 3));
    const KYBData& r = model.rows()[0];
    EXPECT_EQ(r.systemName, "lobby-pc");
    EXPECT_EQ(r.ports, 3u);
    EXPECT_EQ(r.configenabled, 1);
    EXPECT_EQ(r.displayId1, "PRIMARY");
    EXPECT_EQ(r.currentState, 8u);
    // The label is still the one built at the tick, when the name was empty; the replacement does
    // not rebuild it.
    EXPECT_EQ(r.label, label);
    EXPECT_TRUE(r.connectPrimaryPortMessageSent);
    // Not among what a replacement keeps.
    EXPECT_FALSE(r.persistentEnableMessageSent);
    EXPECT_TRUE(r.shortLabel.isEmpty());
}

TEST_F(DiscoveryModel, SelectionRule) {
    struct Row {
        const char* name;
        QStringList names;  // one device per entry, ticked in order
        bool open;
    } rows[] = {
        {"one ticked", {"a"}, true},
        {"two named", {"a", "b"}, true},
        {"two, one unnamed", {"a", ""}, false},
        {"three named", {"a", "b", "c"}, true},
        {"four ticked", {"a", "b", "c", "d"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KYBDiscoveryModel m(0, 4);
        // Five devices whatever the case, so that unticked "spare" rows are checked too: the rule
        // opens or closes the whole column, not just the ticked rows.
        for (int i = 0; i < 5; ++i)
            m.updateKybInfo(device(QString::number(i), i < row.names.size() ? row.names[i] : "spare", 0x0A000001 + i));
        for (int i = 0; i < row.names.size(); ++i) ASSERT_TRUE(m.setData(m.index(i, 0), 1, Qt::EditRole));
        for (int i = 0; i < 5; ++i) {
            const Qt::ItemFlags f = m.flags(m.index(i, 0));
            EXPECT_EQ(f.testFlag(Qt::ItemIsUserCheckable), row.open) << "row " << i;
            EXPECT_EQ(f.testFlag(Qt::ItemIsEnabled), row.open) << "row " << i;
        }
        // The device column stays enabled, and never checkable, even when the rule has closed
        // column 0.
        EXPECT_EQ(m.flags(m.index(0, 1)), Qt::ItemIsEnabled);
        EXPECT_EQ(m.getKYBList().size(), row.names.size());
    }
}

TEST_F(DiscoveryModel, UntickingReopensTheRule) {
    for (int i = 0; i < 4; ++i) model.updateKybInfo(device(QString::number(i), "n", 0x0A000001 + i));
    for (int i = 0; i < 4; ++i) tick(i);
    EXPECT_FALSE(tickable(0));
    // The untick succeeds although flags() reports the row as not checkable: setData does not
    // enforce the rule, and that is how four ticks can come back to three.
    ASSERT_TRUE(tick(2, false));
    EXPECT_TRUE(tickable(0));
    EXPECT_EQ(model.tickedCount(), 3);
}

TEST_F(DiscoveryModel, SetDataCases) {
    model.updateKybInfo(device("k1", "lobby-pc", k192_168_1_20));
    model.updateKybInfo(device("k2", "", 0x0A000002));
    // Both spies start after the two announcements, so the counts below come from setData alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy published(&model, &KYBDiscoveryModel::updateTopologyDiagram);

    // Display role: nothing stored, everything announced.
    EXPECT_TRUE(model.setData(model.index(0, 0), 1, Qt::DisplayRole));
    EXPECT_EQ(model.rows()[0].configenabled, 0);
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(published.count(), 1);
    EXPECT_TRUE(published[0][0].value<QList<KYBData>>().isEmpty());

    // Edit role on the device column: refused, silent.
    EXPECT_FALSE(model.setData(model.index(0, 1), 1, Qt::EditRole));
    // Row 5 does not exist, so this is an invalid index, refused as silently as the device column.
    EXPECT_FALSE(model.setData(model.index(5, 0), 1, Qt::EditRole));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(published.count(), 1);

    ASSERT_TRUE(tick(0));
    ASSERT_TRUE(tick(1));
    const KYBData& a = model.rows()[0];
    // Unlike the caption in column 1, the label puts the name on its own line; shortLabel leaves
    // the name out.
    EXPECT_EQ(a.label, "KYB-A: \nlobby-pc\n (192.168.1.20)");
    EXPECT_EQ(a.shortLabel, "KYB-A\n192.168.1.20");
    const auto last = published.last()[0].value<QList<KYBData>>();
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(last[0].key, "k1");
    EXPECT_EQ(last[1].key, "k2");
}

TEST_F(DiscoveryModel, DisplayIds) {
    model.updateKybInfo(device("k1", "lobby-pc", k192_168_1_20));
    model.updateKybInfo(device("k2", "", k192_168_1_20));
    EXPECT_EQ(model.rows()[0].getDisplayId1(), "");  // never ticked
    tick(0);
    tick(1);
    EXPECT_EQ(model.rows()[0].getDisplayId1(), "KYB-A:_lobby-pc_(192.168.1.20)");
    // The expected id matches the label with its spaces dropped and each line break turned into an
    // underscore; an empty name leaves two breaks side by side, hence the double underscore.
    EXPECT_EQ(model.rows()[1].getDisplayId1(), "KYB-B:__(192.168.1.20)");
    // Works on a copy, so the id set here does not reach the model's row.
    KYBData named = model.rows()[0];
    named.setDisplayId1("SET");
    EXPECT_EQ(named.getDisplayId1(), "SET");
}

TEST_F(DiscoveryModel, RowLettersGoOnPastZ) {
    // All 27 share one address and name; distinct keys are enough to give each its own row.
    for (int i = 0; i < 27; ++i) model.updateKybInfo(device(QString::number(i), "n", 0x0A000001));
    EXPECT_TRUE(text(25).startsWith("KYB-Z: "));
    // The letter is the character code of 'A' plus the row: row 25 gives 'Z' (90), row 26 gives
    // '[' (91).
    EXPECT_TRUE(text(26).startsWith("KYB-[: "));
}

TEST_F(DiscoveryModel, InitReloadsFromTheWindowList) {
    model.updateKybInfo(device("old", "n", 1));
    tick(0);
    // The source must be set before init(), which drops the old row together with its tick and
    // takes the list's order.
    model.setDiscoveryListSource([] { return QList<KYBData>{device("a", "x", 2), device("b", "y", 3)}; });
    model.init();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.tickedCount(), 0);
    EXPECT_EQ(model.rows()[1].key, "b");
}

TEST(KybDataRecord, EqualByKeyAlone) {
    KYBData a = device("same", "one", 1, 1);
    KYBData b = device("same", "two", 2, 3);
    b.configenabled = 1;
    b.label = "x";
    EXPECT_EQ(a, b);
    // Keys compare case-sensitively.
    EXPECT_FALSE(a == device("SAME", "one", 1, 1));

    ConfigKYBDetail d;
    d.ip = 5;
    // Copies the five characters without the literal's terminator; the blanks around them must be
    // gone after fromDetail, as must the tab after "host".
    std::memcpy(d.key, " abc ", 5);
    std::memcpy(d.systemName, " host\t", 6);
    d.edidList = {"P1"};
    const KYBData r = KYBData::fromDetail(d);
    EXPECT_EQ(r.key, "abc");
    EXPECT_EQ(r.systemName, "host");
    EXPECT_EQ(r.edidList, QList<QByteArray>{"P1"});
    EXPECT_EQ(r.configenabled, 0);
}

}  // namespace
