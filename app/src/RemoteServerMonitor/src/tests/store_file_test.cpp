// The manager and the worker on the real settings store: keys go to the
// server list file and come back from it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "XMLReadWriteController.h"
#include "common/program_directory.h"
#include "emu/board.h"
#include "program_folder.h"
#include "servermonitor_test_support.h"

namespace {

using namespace srvtest;

struct FileStore : data::XMLReadWriteController {};

// The store's saves answered (they run off this thread).
void settle(const data::XMLReadWriteController& store) {
    QElapsedTimer clock;
    clock.start();
    while (store.savesPending() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(store.savesPending());
}

// A list file of the test's own on a freshly laid program folder.
std::optional<emu::Board> boardWithServerList(const std::string& entries) {
    auto board = emu::Board::open(std::getenv(emu::kTreeEnv));
    if (!board) return std::nullopt;
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    board->writeFile(common::programDirectory().toStdString() + "/ServerMontoringDataFile.xml",
                     "<ArrayOfServerMonitor>\n" + entries + "</ArrayOfServerMonitor>\n");
    return board;
}

std::string entry(const std::string& name, const std::string& more = {}) {
    return " <ServerMonitorElement><ServerName>" + name + "</ServerName>" + more + "</ServerMonitorElement>\n";
}

ServerMonitorDeps idleDeps(serverMonitor::ServerListStore& list, ServerMonitorManager& manager) {
    ServerMonitorDeps d;
    d.store = &list;
    d.manager = &manager;
    d.followNetworkMonitor = false;
    d.ticks = std::make_shared<ManualTicks>();
    d.nowSeconds = [] { return qint64(1700000000); };
    return d;
}

// The worker as it takes over the stored list, on an idle clock.
struct WorkerOnStoredList {
    FileStore xml;
    bool read = xml.readXML(XMLFileType::SERVER_MONITOR);
    serverMonitor::XmlServerList list{xml};
    ServerMonitorManager manager{list};
    ServerMonitor worker{idleDeps(list, manager)};
    WorkerOnStoredList() { manager.setServerMonitor(&worker); }
    ~WorkerOnStoredList() { manager.setServerMonitor(nullptr); }
};

std::string namesOf(const QList<ServerMonitorStruct>& list) {
    QStringList names;
    for (const auto& s : list) names.append(s.serverName);
    return names.join(' ').toStdString();
}

TEST(StoreFile, KeysSurviveTheFile) {
    const auto board = emu::Board::open(std::getenv(emu::kTreeEnv));
    ASSERT_TRUE(board);
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    auto ticks = std::make_shared<ManualTicks>();
    const auto deps = [&](serverMonitor::ServerListStore& list, ServerMonitorManager& manager) {
        ServerMonitorDeps d;
        d.store = &list;
        d.manager = &manager;
        d.followNetworkMonitor = false;
        d.ticks = ticks;
        d.nowSeconds = [] { return qint64(1700000000); };
        return d;
    };

    QList<long long> keys;
    {
        FileStore xml;
        serverMonitor::XmlServerList list(xml);
        ServerMonitorManager manager(list);
        ServerMonitor worker(deps(list, manager));
        manager.setServerMonitor(&worker);
        manager.updateServerData(server("10.0.0.1", 0, 30));
        manager.updateServerData(server("http://op:pw@10.0.0.2/", 0, 45, false));
        for (const auto& s : worker.getAddedServerList()) keys.append(s.key);
        manager.setServerMonitor(nullptr);
    }
    ASSERT_EQ(keys, (QList<long long>{1700000000, 1700000001}));

    FileStore again;
    ASSERT_TRUE(again.readXML(XMLFileType::SERVER_MONITOR));
    serverMonitor::XmlServerList list(again);
    ServerMonitorManager manager(list);
    ServerMonitor worker(deps(list, manager));
    manager.setServerMonitor(&worker);
    auto loaded = worker.getAddedServerList();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].key, keys[0]);
    EXPECT_EQ(loaded[1].key, keys[1]);
    EXPECT_EQ(loaded[1].serverName, "http://op:pw@10.0.0.2/");  // as typed
    EXPECT_EQ(loaded[1].refreshInterval, 45);
    EXPECT_FALSE(loaded[1].monitoringEnabled);

    // A server added now, in the same second, still gets a key of its own,
    // and removing by key takes the right one.
    manager.updateServerData(server("10.0.0.3", 0));
    manager.removeServerData(loaded[0]);
    loaded = worker.getAddedServerList();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].serverName, "http://op:pw@10.0.0.2/");
    EXPECT_EQ(loaded[1].key, 1700000002);
    manager.setServerMonitor(nullptr);
}

// Entries without a key (all read as 0) or copied from another board share
// keys: each repeat gets one of its own, and the file is written with them,
// so removing a server takes that server.
TEST(StoreFile, RepeatedKeysGetFreshOnesAndAreWrittenBack) {
    const auto board = boardWithServerList(entry("10.0.0.1") + entry("10.0.0.2") +
                                           entry("10.0.0.3", "<ServerKey>1700000000</ServerKey>") +
                                           entry("10.0.0.4", "<ServerKey>1700000000</ServerKey>") +
                                           entry("10.0.0.5", "<ServerKey>abc</ServerKey>"));
    ASSERT_TRUE(board);
    WorkerOnStoredList on;
    ASSERT_TRUE(on.read);
    ServerMonitorManager& manager = on.manager;
    ServerMonitor& worker = on.worker;
    QList<long long> keys;
    for (const auto& s : worker.getAddedServerList()) keys.append(s.key);
    EXPECT_EQ(keys, (QList<long long>{0, 1700000001, 1700000000, 1700000002, 1700000003}));
    settle(on.xml);

    FileStore reread;
    ASSERT_TRUE(reread.readXML(XMLFileType::SERVER_MONITOR));
    QList<long long> stored;
    for (const auto& s : reread.getXMLServerData()) stored.append(s.key);
    EXPECT_EQ(stored, keys);

    manager.removeServerData(worker.getAddedServerList()[1]);
    manager.removeServerData(worker.getAddedServerList()[2]);
    EXPECT_EQ(namesOf(worker.getAddedServerList()), "10.0.0.1 10.0.0.3 10.0.0.5");
}

// Intervals as a hand-edited file may give them are held to the add-server
// dialog's range, in the file too; so is one handed over for a new server.
TEST(StoreFile, RefreshIntervalsAreHeldToTheDialogsRange) {
    struct Case {
        const char* text;  // nullptr: no element
        int interval;
    };
    const Case cases[] = {{"abc", 30},   {"0", 30},         {"-5", 30},          {"29", 30},
                          {"30", 30},    {"45", 45},        {"86400", 86400},    {"86401", 86400},
                          {"2147483647", 86400}, {"-2147483648", 30}, {nullptr, 60}};
    std::string entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries += entry("10.0.0." + std::to_string(i + 1),
                         "<ServerKey>" + std::to_string(i + 1) + "</ServerKey>" +
                             (cases[i].text ? std::string("<RefreshIntervalValue>") + cases[i].text +
                                                  "</RefreshIntervalValue>"
                                            : std::string()));
    const auto board = boardWithServerList(entries);
    ASSERT_TRUE(board);
    WorkerOnStoredList on;
    ASSERT_TRUE(on.read);
    ServerMonitorManager& manager = on.manager;
    ServerMonitor& worker = on.worker;
    settle(on.xml);
    FileStore reread;
    ASSERT_TRUE(reread.readXML(XMLFileType::SERVER_MONITOR));
    const auto loaded = worker.getAddedServerList();
    const auto stored = reread.getXMLServerData();
    ASSERT_EQ(loaded.size(), qsizetype(std::size(cases)));
    ASSERT_EQ(stored.size(), loaded.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text ? cases[i].text : "(none)");
        EXPECT_EQ(loaded[qsizetype(i)].refreshInterval, cases[i].interval);
        EXPECT_EQ(stored[qsizetype(i)].refreshInterval, cases[i].interval);
    }

    manager.updateServerData(server("10.0.1.1", 0, 0));
    manager.updateServerData(server("10.0.1.2", 0, 100000));
    const auto added = worker.getAddedServerList();
    EXPECT_EQ(added[added.size() - 2].refreshInterval, 30);
    EXPECT_EQ(added.back().refreshInterval, 86400);
}

}  // namespace

namespace {

// A hand-edited list of more than fifteen: the first fifteen are watched
// (the check pool holds that many), the rest stay in the file, after the
// watched ones, through every change; a sixteenth cannot be added.
TEST(StoreFile, AStoredListBeyondFifteenWatchesTheFirstFifteenAndKeepsTheRest) {
    std::string entries;
    for (int i = 1; i <= 17; ++i)
        entries += entry("10.0.0." + std::to_string(i), "<ServerKey>" + std::to_string(i) + "</ServerKey>");
    const auto board = boardWithServerList(entries);
    ASSERT_TRUE(board);
    LogCapture log;
    WorkerOnStoredList on;
    ASSERT_TRUE(on.read);
    EXPECT_TRUE(log.contains("Server list holds 17 servers: only the first 15 are watched"));
    ASSERT_EQ(on.worker.getAddedServerList().size(), serverMonitor::kMaxServers);
    EXPECT_EQ(on.worker.unwatchedCount(), 2);
    EXPECT_EQ(on.worker.getAddedServerList().back().serverName, "10.0.0.15");

    on.manager.updateServerData(server("10.0.1.1", 0));  // refused: fifteen watched
    on.manager.removeServerData(on.worker.getAddedServerList()[0]);
    const auto watched = on.worker.getAddedServerList();
    EXPECT_EQ(watched.size(), serverMonitor::kMaxServers - 1);
    settle(on.xml);
    FileStore reread;
    ASSERT_TRUE(reread.readXML(XMLFileType::SERVER_MONITOR));
    const auto stored = reread.getXMLServerData();
    ASSERT_EQ(stored.size(), 16);
    EXPECT_EQ(stored[0].serverName, "10.0.0.2");
    EXPECT_EQ(stored[14].serverName, "10.0.0.16");
    EXPECT_EQ(stored[15].serverName, "10.0.0.17");
    EXPECT_EQ(stored[15].key, 17);
}

// A refused write puts back the watched part of the stored list only: the
// unwatched rest of a long list does not become watched, also after a
// written removal made room under the limit.
TEST(StoreFile, ARefusedWriteBesideAnUnwatchedRestKeepsItUnwatched) {
    std::string entries;
    for (int i = 1; i <= 17; ++i)
        entries += entry("10.0.0." + std::to_string(i), "<ServerKey>" + std::to_string(i) + "</ServerKey>");
    const auto board = boardWithServerList(entries);
    ASSERT_TRUE(board);
    WorkerOnStoredList on;
    ASSERT_TRUE(on.read);
    on.manager.removeServerData(on.worker.getAddedServerList()[0]);  // written
    settle(on.xml);
    const std::string file = common::programDirectory().toStdString() + "/ServerMontoringDataFile.xml";
    const std::string before = *board->readFile(file);
    const std::optional<std::string> real = board->map(file);
    ASSERT_TRUE(real);
    // Another user's file: the store refuses to write it.
    ASSERT_EQ(::chown(real->c_str(), 4321, 4321), 0);
    on.manager.removeServerData(on.worker.getAddedServerList()[0]);
    on.manager.updateServerData(server("10.0.1.1", 0));
    settle(on.xml);
    EXPECT_EQ(namesOf(on.worker.getAddedServerList()),
              "10.0.0.2 10.0.0.3 10.0.0.4 10.0.0.5 10.0.0.6 10.0.0.7 10.0.0.8 10.0.0.9 10.0.0.10 10.0.0.11 "
              "10.0.0.12 10.0.0.13 10.0.0.14 10.0.0.15");
    EXPECT_EQ(on.worker.unwatchedCount(), 2);
    EXPECT_EQ(on.list.servers().size(), 16);
    EXPECT_EQ(*board->readFile(file), before);
    ASSERT_EQ(::chown(real->c_str(), ::getuid(), ::getgid()), 0);
}

}  // namespace
