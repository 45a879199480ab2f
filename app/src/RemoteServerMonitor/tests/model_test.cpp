// The server table model with a worker of its own on the test's list
// manager and store: the table refresh, its button signals, the monitoring
// switch and the list actions, and the LED rule's wiring.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tab_test_support.h"

namespace {

using namespace tabtest;

QList<ServerMonitorStruct> servers(int count) {
    QList<ServerMonitorStruct> list;
    for (int i = 0; i < count; ++i)
        list.append(server(QStringLiteral("10.0.0.%1").arg(i + 1), CONFIRMED, QStringLiteral("LAN#1"), 100 + i));
    return list;
}

// One model takes all the sizes in turn, so each refresh has to replace the previous rows and
// choose its button signal from the new size alone.
TEST(ServerTableModel, RefreshSignalsByListSize) {
    World world;
    ServerMonitorTableModel model(world.deps(true, false));
    QSignalSpy maximum(&model, &ServerMonitorTableModel::notifyMaximumServerAdded);
    QSignalSpy empty(&model, &ServerMonitorTableModel::notifyEmptyServerList);
    QSignalSpy activate(&model, &ServerMonitorTableModel::notifyActivateAddRemoveButtons);
    QSignalSpy changed(&model, &ServerMonitorTableModel::notifyServerListChanged);
    struct Case {
        int count;
        int maximum, empty, activate;
        const char* line;
    };
    // The maximum is matched exactly: 15 rows raise the maximum signal, while 16 is treated like
    // 14 and activates the buttons. An empty list raises only the empty signal, so each size gets
    // one of the three.
    const Case cases[] = {
        {15, 1, 0, 0, "Maximux Server Added : 15"},
        {16, 0, 0, 1, nullptr},
        {14, 0, 0, 1, nullptr},
        {1, 0, 0, 1, nullptr},
        {0, 0, 1, 0, "No Server Present in remote server monitor list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The spies live across the loop and must be emptied for the counts to belong to one
        // refresh; the log capture is created anew in each pass for the same reason.
        maximum.clear(), empty.clear(), activate.clear(), changed.clear();
        srvtest::LogCapture logs;
        model.updateServerList(servers(c.count));
        EXPECT_EQ(model.rowCount(), c.count);
        EXPECT_EQ(maximum.size(), c.maximum);
        EXPECT_EQ(empty.size(), c.empty);
        EXPECT_EQ(activate.size(), c.activate);
        // The list-changed signal comes once per refresh, whichever button signal goes with it.
        EXPECT_EQ(changed.size(), 1);
        if (c.line) {
            EXPECT_TRUE(logs.contains(c.line)) << logs.lines().join('\n').toStdString();
        }
    }
}

// Columns 1 to 5 show the status as a number, the trimmed address, the interval, the LED label and
// the monitoring switch. Column 0 has no display data but is the one that can be selected and
// checked.
TEST(ServerTableModel, DataFlagsAndHeader) {
    World world;
    ServerMonitorTableModel model(world.deps(true, false));
    ServerMonitorStruct s = server(QStringLiteral("  www.example.com "), CONFIRMED, QStringLiteral("LAN#2"), 7);
    s.refreshInterval = 90;
    model.updateServerList({s});
    EXPECT_EQ(model.data(model.index(0, 1)), QVariant(1));
    EXPECT_EQ(model.data(model.index(0, 2)), QVariant(QStringLiteral("www.example.com")));
    EXPECT_EQ(model.data(model.index(0, 3)), QVariant(90));
    EXPECT_EQ(model.data(model.index(0, 4)), QVariant(QStringLiteral("LAN#2")));
    EXPECT_EQ(model.data(model.index(0, 5)), QVariant(true));
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    // Reading with the edit role yields nothing, although setData() accepts its changes under that
    // very role.
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::EditRole).isValid());
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(model.index(0, 5)), Qt::ItemIsEnabled);
    const char* titles[] = {"", "", "Server Address", "Refresh Interval(seconds)", "Corresponding LED", "Monitor"};
    for (int section = 0; section < 6; ++section) {
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), QLatin1String(titles[section]));
        // Only the address and LED columns carry a tooltip; its presence is checked here, not its
        // wording.
        EXPECT_EQ(model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).isValid(), section == 2 || section == 4);
    }
}

// The store is filled in SetUp(), before a test builds its model, because the list is loaded while
// the model is being constructed.
struct WorkerModel : ::testing::Test {
    World world;
    void SetUp() override {
        ServerMonitorStruct a = server(QStringLiteral("10.0.0.1"), CONFIRMED, QStringLiteral("LAN#1"), 1);
        ServerMonitorStruct b = server(QStringLiteral("10.0.0.2"), CONFIRMED, QStringLiteral("LAN#1"), 2);
        world.store.held = {a, b};
    }
};

// The rows are read straight after construction, with no event loop run in between, so loading
// must be finished when the constructor returns.
TEST_F(WorkerModel, BuildingItLoadsTheListAndStartsTheWorker) {
    ServerMonitorTableModel model(world.deps(true, true));
    EXPECT_TRUE(model.isServerMonitorSupported());
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("10.0.0.2"));
}

// The store holds two servers here as well, but without monitoring support they are not loaded.
// Adding a server must then do nothing: no crash for want of a worker, and no write.
TEST_F(WorkerModel, WithoutServerMonitoringThereIsNoWorker) {
    ServerMonitorTableModel model(world.deps(true, false));
    EXPECT_FALSE(model.isServerMonitorSupported());
    EXPECT_EQ(model.rowCount(), 0);
    model.onServerAdded(QStringLiteral("10.0.0.9"), 60);
    EXPECT_EQ(world.store.writes(), 0);
}

// Switching row 1 off takes effect within setData(): the status becomes NOT_MONITORED, the LED
// label goes blank and the count of monitored servers drops from 2 to 1. The store is written once
// and its copy has the switch off too.
TEST_F(WorkerModel, SwitchingMonitoringOffShowsAtOnceAndWritesOnce) {
    ServerMonitorTableModel model(world.deps(true, true));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.setData(model.index(1, 5), false, Qt::EditRole));
    EXPECT_EQ(model.data(model.index(1, 1)), QVariant(int(NOT_MONITORED)));
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), QString());
    EXPECT_EQ(model.data(model.index(1, 5)), QVariant(false));
    EXPECT_EQ(model.GetMonitoredServerCount(), 1);
    EXPECT_EQ(world.store.writes(), 1);
    EXPECT_FALSE(world.store.written().at(1).monitoringEnabled);
    ASSERT_FALSE(changed.isEmpty());
    // Argument 2 of dataChanged is the list of changed roles. The check for an empty spy has to
    // come first, since last() needs an element.
    EXPECT_EQ(changed.last().at(2).value<QList<int>>(), QList<int>{Qt::EditRole});

    // Only the edit role on column 5 of a listed row changes anything.
    EXPECT_FALSE(model.setData(model.index(0, 5), false, Qt::DisplayRole));
    EXPECT_FALSE(model.setData(model.index(0, 3), 5, Qt::EditRole));
    // Two servers are listed, so row 2 is past the end and its index is invalid.
    EXPECT_FALSE(model.setData(model.index(2, 5), false, Qt::EditRole));
    EXPECT_EQ(world.store.writes(), 1);
}

TEST_F(WorkerModel, ListActionsReachTheManager) {
    ServerMonitorTableModel model(world.deps(true, true));
    model.onServerAdded(QStringLiteral("www.example.com"), 45);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.serverList().at(2).refreshInterval, 45);
    EXPECT_TRUE(model.serverList().at(2).monitoringEnabled);

    // No role is given, so the Qt default, the edit role, applies. Rows 0 and 2 of three go off,
    // which leaves one monitored server for monitorAllServers() to raise back to three.
    model.setData(model.index(0, 5), false);
    model.setData(model.index(2, 5), false);
    ASSERT_EQ(model.GetMonitoredServerCount(), 1);
    model.monitorAllServers();
    EXPECT_EQ(model.GetMonitoredServerCount(), 3);
    const int writes = world.store.writes();
    model.monitorAllServers();  // nothing left to switch on
    EXPECT_EQ(world.store.writes(), writes);

    model.removeSelectedServer({2, 7, 0});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("10.0.0.2"));
}

TEST_F(WorkerModel, LedRuleFollowsTheManagerOnlyWithLedSupport) {
    world.setLinks({true, false, false});
    for (bool led : {true, false}) {
        SCOPED_TRACE(led);
        // Link states are kept for the whole process, so they are reset before each pass;
        // otherwise LAN 1 could already count as up and its first request would be missing.
        ServerMonitorTableModel::resetRememberedLinkStates();
        ServerMonitorTableModel model(world.deps(led, true));
        LedLog log(model);
        // The signal is emitted on the manager, not by calling the model's slot, so this covers
        // the connection itself. With LED support it yields two equal requests, one for the link
        // coming up and one for the reached server; without support it yields none.
        emit world.manager.signalNetworkLEDStatusChanged(
            {server(QStringLiteral("10.0.0.1"), CONFIRMED, QStringLiteral("LAN#1"), 1)});
        const std::vector<Led> expected = led ? std::vector<Led>{{2, 118}, {2, 118}} : std::vector<Led>{};
        EXPECT_EQ(log.take(), expected);
    }
}

}  // namespace
