// Test support for the server table and tab: a list manager on a store of
// the test's own, a worker that ticks only when told, a network monitor on
// an interface list of the test's, and a record of the LED requests.
#pragma once

#include <QList>
#include <QNetworkInterface>
#include <memory>
#include <utility>
#include <vector>

#include "NetworkMonitor.h"
#include "servermonitor_test_support.h"
#include "servermonitortablemodel.h"

namespace tabtest {

using Led = std::pair<int, int>;  // (colour, byte offset)

// Link states of the three ports, set through the interface list that the
// network monitor reads at its tick.
struct Links {
    bool lan1 = false, lan2 = false, wifi = false;
};

struct World {
    // `list`: where the list is kept (the test's fake store when null).
    explicit World(serverMonitor::ServerListStore* list = nullptr);
    ~World();

    // Model deps on this world; a worker only when server monitoring is on.
    ServerTableDeps deps(bool hardwareLed, bool serverMonitor);
    void setLinks(Links links);

    srvtest::FakeStore store;
    serverMonitor::ServerListStore& list;
    serverMonitor::ServerMonitorManager manager{list};
    std::shared_ptr<srvtest::ManualTicks> ticks = std::make_shared<srvtest::ManualTicks>();
    networkmonitor::NetworkMonitor network;
};

// Every LED request of a model, as (colour, offset); the method is checked
// to be 102 on the way.
struct LedLog {
    explicit LedLog(ServerMonitorTableModel& model);
    std::vector<Led> take();
    std::vector<Led> requests;
};

ServerMonitorStruct server(const QString& name, SERVER_STATE state, const QString& led, long long key = 0);

}  // namespace tabtest
