// The server list manager: the name rules, and each list operation reaching
// the worker, the store (one write per operation) and the list signal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "common/kyb_ip_address.h"
#include "servermonitor_test_support.h"

namespace {

using namespace srvtest;

struct ManagerTest : ::testing::Test {
    FakeStore store;
    ServerMonitorManager manager{store};
    std::shared_ptr<ManualTicks> ticks = std::make_shared<ManualTicks>();
    qint64 now = 1700000000;

    std::unique_ptr<ServerMonitor> makeWorker() {
        ServerMonitorDeps deps;
        deps.store = &store;
        deps.manager = &manager;
        deps.followNetworkMonitor = false;
        deps.ticks = ticks;
        deps.nowSeconds = [this] { return now; };
        deps.check = [](const ServerMonitorStruct& s, const PortSnapshot&) {
            return CheckResult(QString(), NOT_CONFIRMED, s.key);
        };
        auto worker = std::make_unique<ServerMonitor>(deps);
        manager.setServerMonitor(worker.get());
        return worker;
    }
};

TEST_F(ManagerTest, ClassifiesServerNames) {
    struct Case {
        const char* name;
        bool ip, web, withPort;
    };
    const Case cases[] = {
        {"192.168.1.10", true, false, true},
        {"192.168.1.10:8080", false, false, true},
        {"256.1.1.1", false, false, true},
        {"999.1.1.1:80", false, false, true},
        {"www.example.com", false, true, false},
        {"www.EXAMPLE.COM", false, true, false},
        {"example.com", false, true, false},
        {"ab.cd", false, true, false},
        {"a.cd", false, false, false},
        {"EXAMPLE.COM", false, false, false},
        {"http://192.168.1.10", false, true, true},
        {"https://10.0.0.5:8443/x", false, true, true},
        {"httpserver", false, false, false},
        {"2001:0db8:0000:0000:0000:ff00:0042:8329", false, false, false},
        {"fd00::1", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(manager.isServerNameIP(name), c.ip) << c.name;
        EXPECT_EQ(manager.isServerNameIsWebPage(name), c.web) << c.name;
        EXPECT_EQ(manager.isIpAddressWithPort(name), c.withPort) << c.name;
    }
}

TEST_F(ManagerTest, WithoutAWorkerNothingHappens) {
    SignalLog log(manager);
    manager.updateServerData(server("10.0.0.5", 0));
    QList<ServerMonitorStruct> some{server("10.0.0.5", 1)};
    manager.removeServerData(some.front());
    manager.removeServerDatas(some);
    manager.setServerMonitoringFlag(0, false);
    manager.setServerMonitoringFlag(QList<int>{0, 1}, true);
    manager.showData();
    EXPECT_EQ(store.writes(), 0);
    EXPECT_EQ(log.listChanges(), 0);
}

TEST_F(ManagerTest, EachOperationWritesTheListOnce) {
    auto worker = makeWorker();
    SignalLog log(manager);
    for (int i = 0; i < 5; ++i) {
        ++now;
        manager.updateServerData(server(QStringLiteral("10.0.0.%1").arg(i + 1), 0, 30 + i, true));
    }
    EXPECT_EQ(store.writes(), 5);
    EXPECT_EQ(log.listChanges(), 5);

    // Five flags in one call: one write, with every flag in it.
    manager.setServerMonitoringFlag(QList<int>{0, 1, 2, 3, 4}, false);
    EXPECT_EQ(store.writes(), 6);
    for (const ServerMonitorStruct& s : store.written()) {
        EXPECT_FALSE(s.monitoringEnabled);
        EXPECT_EQ(s.state, NOT_MONITORED);
    }
    // A position outside the list changes nothing but still writes.
    manager.setServerMonitoringFlag(7, true);
    EXPECT_EQ(store.writes(), 7);

    QList<ServerMonitorStruct> two{worker->getAddedServerList()[1], worker->getAddedServerList()[3]};
    manager.removeServerDatas(two);
    EXPECT_EQ(store.writes(), 8);
    ASSERT_EQ(store.written().size(), 3);
    EXPECT_EQ(store.written()[1].serverName, "10.0.0.3");

    manager.showData();  // announces, writes nothing
    EXPECT_EQ(store.writes(), 8);
    EXPECT_EQ(log.listChanges(), 9);
    EXPECT_EQ(log.lastList().size(), 3);
}

TEST_F(ManagerTest, AddedServerTakesTheGivenFieldsAndAFreshKey) {
    auto worker = makeWorker();
    auto record = server("www.example.com", 99, 45, false);
    record.correspondingLed = LANPORT_1;
    record.state = CONFIRMED;
    manager.updateServerData(record);
    const auto list = worker->getAddedServerList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].serverName, "www.example.com");
    EXPECT_EQ(list[0].refreshInterval, 45);
    EXPECT_FALSE(list[0].monitoringEnabled);
    EXPECT_EQ(list[0].state, NOT_CONFIRMED);
    EXPECT_TRUE(list[0].correspondingLed.isEmpty());
    EXPECT_EQ(list[0].countdown, 0);
    EXPECT_EQ(list[0].key, now);
}

TEST_F(ManagerTest, TwoAddsInOneSecondGetTwoKeysAndTheRightOneGoes) {
    store.held = {server("10.0.0.9", now + 5)};  // a key from the future (clock set back)
    auto worker = makeWorker();
    manager.updateServerData(server("10.0.0.1", 0));
    manager.updateServerData(server("10.0.0.2", 0));
    auto list = worker->getAddedServerList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].key, now + 6);
    EXPECT_EQ(list[2].key, now + 7);

    manager.removeServerData(list[1]);
    list = worker->getAddedServerList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].serverName, "10.0.0.9");
    EXPECT_EQ(list[1].serverName, "10.0.0.2");

    // A key no longer listed changes nothing, and the list is written anyway.
    const int writes = store.writes();
    manager.removeServerData(server("10.0.0.1", now + 6));
    EXPECT_EQ(worker->getAddedServerList().size(), 2);
    EXPECT_EQ(store.writes(), writes + 1);
}

TEST_F(ManagerTest, RemovalLogsTheAddressWithoutItsPassword) {
    store.held = {server("http://admin:secret@10.0.0.5/status", 42), server("http://op:secret@10.0.0.6/", 43)};
    auto worker = makeWorker();
    LogCapture log;
    manager.removeServerData(server("http://admin:secret@10.0.0.5/status", 42));
    EXPECT_TRUE(log.contains("Removing index :: 0, for server ::http://***@10.0.0.5/status")) << log.lines().join('\n').toStdString();
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("secret")) << line.toStdString();
    // The file keeps what the operator typed.
    ASSERT_EQ(store.written().size(), 1);
    EXPECT_EQ(store.written()[0].serverName, "http://op:secret@10.0.0.6/");
}

// The next start watches what the file holds: a refused write puts the
// worker back to it, and the list announced is that one.
TEST_F(ManagerTest, AFailedWriteIsLoggedAndTheWorkerGoesBackToTheStoredList) {
    auto worker = makeWorker();
    store.writeFails = true;
    LogCapture log;
    QSignalSpy refused(&manager, &ServerMonitorManager::notifyListNotSaved);
    QSignalSpy announced(&manager, &ServerMonitorManager::notifySetServerMonitorListData);
    manager.updateServerData(server("10.0.0.5", 0));
    EXPECT_EQ(worker->getAddedServerList().size(), 0);
    EXPECT_EQ(store.servers().size(), 0);
    EXPECT_EQ(refused.count(), 1);
    // The change as made, then, refused, the stored list.
    ASSERT_EQ(announced.count(), 2);
    EXPECT_TRUE(announced.last()[0].value<QList<ServerMonitorStruct>>().isEmpty());
    EXPECT_TRUE(log.contains("Server list could not be written"));
}

}  // namespace
