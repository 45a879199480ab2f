// The list manager between the application table, the watcher and the
// settings store's application list (file type 0).
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <mutex>

#include "WDTApplicationManager.h"
#include "XMLReadWriteController.h"
#include "common/program_directory.h"
#include "program_folder.h"
#include "watcher_test_support.h"

namespace appwatch_test {
namespace {

using appMonitor::WDTApplicationData;
using appMonitor::WDTApplicationManager;

// Records what the manager asks of a watcher.
struct FakeWatcher : appMonitor::iAppMonitor {
    QList<Wdt_Application> apps;
    std::vector<std::string> calls;
    QList<Wdt_Application> getAppsList() override { return apps; }
    int getApplicationLimit() override { return 5; }
    void addOrOverrideApplication(std::string name, std::string path, int timeOut, int failureMax, bool monitoring,
                                  bool ledMonitoring) override {
        calls.push_back("add " + name + " " + path + " " + std::to_string(timeOut) + " " + std::to_string(failureMax) +
                        " " + std::to_string(monitoring) + std::to_string(ledMonitoring));
    }
    void removeApplication(std::string name) override { calls.push_back("remove " + name); }
    bool containsApplication(std::string) override { return false; }
    int getCurrentNumApps() override { return static_cast<int>(apps.size()); }
    void stopMonitorAll(int kind) override { calls.push_back("stopAll " + std::to_string(kind)); }
};

class ManagerTest : public WatcherTest {
protected:
    void SetUp() override {
        WatcherTest::SetUp();
        panelapp::emulated::placeProgramFolder(board(), 0, 0);
        WDTApplicationManager::Inst()->setAppMonitor(nullptr);
        // The store's list as an empty file gives it: the first list the
        // manager stores differs from it.
        data::XMLReadWriteController::Inst()->setXmlAppData({});
    }
    // Once the store's saves are answered (they run off this thread).
    std::string listFile() const {
        const auto* store = data::XMLReadWriteController::Inst();
        QElapsedTimer clock;
        clock.start();
        while (store->savesPending() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return board().readFile(common::programDirectory().toStdString() + "/WatchDogTimer.data.xml").value_or("");
    }
    // The store's file, and the manager's published lists.
    static QList<WDTApplicationData> lastList(const QSignalSpy& spy) {
        return spy.last().at(0).value<QList<WDTApplicationData>>();
    }
};

TEST_F(ManagerTest, WithoutAWatcherNothingHappens) {
    auto* manager = WDTApplicationManager::Inst();
    QSignalSpy lists(manager, &WDTApplicationManager::notifySetAppMonitorListData);
    const std::string before = listFile();
    WDTApplicationData d(QStringLiteral("player"), QStringLiteral("/opt"));
    QList<WDTApplicationData> several{d, d};
    manager->updateApplicationData(d);
    manager->removeApplicationData(d);
    manager->stopMonitoringAll(0);
    manager->removeApplicationDatas(several);
    manager->getApplist();
    WDTApplicationManager::StateChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(lists.count(), 0);
    EXPECT_EQ(listFile(), before);
}

TEST_F(ManagerTest, OneWatcherCallWriteAndListPerOperation) {
    FakeWatcher fake;
    fake.apps = {record("mg-first", 120, 2), record("mg-second")};
    auto* manager = WDTApplicationManager::Inst();
    manager->setAppMonitor(&fake);
    QSignalSpy lists(manager, &WDTApplicationManager::notifySetAppMonitorListData);

    WDTApplicationData edit;
    edit.setName(QStringLiteral("mg-é"));
    edit.setPath(QStringLiteral("/opt/x"));
    edit.setTimeOutValue(120);
    edit.setFailureMax(3);
    edit.setLedMonitoringEnabled(false);
    manager->updateApplicationData(edit);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"add mg-é /opt/x 120 3 10"}));
    ASSERT_EQ(lists.count(), 1);
    ASSERT_EQ(lastList(lists).size(), 2);
    EXPECT_EQ(lastList(lists)[0].getName(), QStringLiteral("mg-first"));
    EXPECT_EQ(lastList(lists)[0].getFailureMax(), 2);
    EXPECT_NE(listFile().find("<Name>mg-second</Name>"), std::string::npos);

    // Three removals: three watcher calls, one write, one list.
    fake.calls.clear();
    fake.apps = {record("mg-left")};
    QList<WDTApplicationData> gone{WDTApplicationData(QStringLiteral("a"), {}), WDTApplicationData(QStringLiteral("b"), {}),
                                   WDTApplicationData(QStringLiteral("c"), {})};
    manager->removeApplicationDatas(gone);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"remove a", "remove b", "remove c"}));
    EXPECT_EQ(lists.count(), 2);
    EXPECT_EQ(listFile().find("mg-second"), std::string::npos);
    EXPECT_NE(listFile().find("<Name>mg-left</Name>"), std::string::npos);

    fake.calls.clear();
    manager->stopMonitoringAll(1);
    manager->removeApplicationData(WDTApplicationData(QStringLiteral("d"), {}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"stopAll 1", "remove d"}));
    EXPECT_EQ(lists.count(), 4);

    // A reported state change is read back later, from the event loop.
    WDTApplicationManager::StateChange();
    EXPECT_EQ(lists.count(), 4);
    EXPECT_TRUE(waitFor([&] { return lists.count() == 5; }));
    // An empty list is stored and published like any other.
    fake.apps.clear();
    manager->getApplist();
    EXPECT_EQ(lists.count(), 6);
    EXPECT_TRUE(lastList(lists).isEmpty());
    EXPECT_EQ(listFile().find("mg-left"), std::string::npos);
    manager->setAppMonitor(nullptr);
}

// The real watcher: what it finds is what the table, the tray and the file see.
TEST_F(ManagerTest, PublishesTheWatchersFindings) {
    place("mg-app");
    auto watcher = watch({record("mg-app", 60), record("mg-absent")});
    auto* manager = WDTApplicationManager::Inst();
    manager->setAppMonitor(watcher.get());
    QSignalSpy lists(manager, &WDTApplicationManager::notifySetAppMonitorListData);
    auto published = [&](const char* name) {
        WDTApplicationData found;
        if (lists.isEmpty()) return found;
        for (const auto& d : lastList(lists))
            if (d.getName() == QLatin1String(name)) found = d;
        return found;
    };
    manager->getApplist();  // as the table model does when it is made: the list is stored
    const std::string stored = listFile();
    EXPECT_NE(stored.find("<Name>mg-app</Name>"), std::string::npos);
    const int publishedBefore = lists.count();
    pid_t hung = start("mg-app", {"block"});
    ASSERT_TRUE(waitFor([&] { return published("mg-app").getState() == NOT_RESPONDING && published("mg-app").getFailureCount() == 1; }));
    advanceAndPass(*watcher, 61);
    EXPECT_TRUE(endedBySigterm(hung));
    ASSERT_TRUE(waitFor([&] { return published("mg-app").getState() == RUNNING; }));
    EXPECT_EQ(published("mg-app").getFailureCount(), 1);
    // States and counts are found afresh at every start: published at each
    // change, never a reason to rewrite the file (a cut write could cost it).
    EXPECT_GE(lists.count() - publishedBefore, 2);
    EXPECT_EQ(listFile(), stored);

    manager->stopMonitoringAll(0);
    for (const auto& d : lastList(lists)) {
        EXPECT_FALSE(d.getMonitoringEnabled()) << d.getName().toStdString();
        EXPECT_EQ(d.getState(), NOT_MONITORING) << d.getName().toStdString();
    }
    EXPECT_EQ(listFile().find("<State>RUNNING</State>"), std::string::npos);
    EXPECT_NE(listFile().find("<State>NOT_MONITORING</State>"), std::string::npos);

    // A sixth application is refused; the published list stays at five.
    for (int i = 0; i < 4; ++i) {
        WDTApplicationData d(QStringLiteral("mg-more%1").arg(i), QString::fromStdString(kAppDir));
        d.setTimeOutValue(60);
        manager->updateApplicationData(d);
    }
    EXPECT_EQ(lastList(lists).size(), 5);
    EXPECT_EQ(listFile().find("mg-more3"), std::string::npos);

    // A read-back still queued when the watcher goes finds no watcher.
    const int listsBefore = lists.count();
    WDTApplicationManager::StateChange();
    stop(watcher);
    EXPECT_EQ(manager->appMonitor(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(lists.count(), listsBefore);
}

std::mutex g_logMutex;
std::vector<std::pair<QtMsgType, QString>> g_log;
void catchLog(QtMsgType type, const QMessageLogContext&, const QString& text) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.emplace_back(type, text);
}

TEST(ManagerLog, BoundedAndByType) {
    QtMessageHandler previous = qInstallMessageHandler(catchLog);
    WDTApplicationManager::LogginxgHandler(MSG_WARNING, "%s", std::string(2000, 'w').c_str());
    WDTApplicationManager::LogginxgHandler(MSG_INFO, "count %d of %s", 3, "x");
    WDTApplicationManager::LogginxgHandler(MSG_CRITICAL, "%s", "100%");
    WDTApplicationManager::LogginxgHandler(static_cast<MsgType>(9), "never");
    qInstallMessageHandler(previous);
    std::lock_guard<std::mutex> lock(g_logMutex);
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[0].first, QtWarningMsg);
    EXPECT_EQ(g_log[0].second, QString(1051, QLatin1Char('w')));
    EXPECT_EQ(g_log[1].first, QtInfoMsg);
    EXPECT_EQ(g_log[1].second, QStringLiteral("count 3 of x"));
    EXPECT_EQ(g_log[2].first, QtCriticalMsg);
    EXPECT_EQ(g_log[2].second, QStringLiteral("100%"));
}

}  // namespace
}  // namespace appwatch_test
