// The manager and the worker on the real settings store: keys go to the
// server list file and come back from it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "XMLReadWriteController.h"
#include "emu/board.h"
#include "program_folder.h"
#include "servermonitor_test_support.h"

namespace {

using namespace srvtest;

struct FileStore : data::XMLReadWriteController {};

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

}  // namespace
