/*
 * Puts a model under test on state the test holds. deps() hands out pointers and a lambda into the
 * World, so the World must outlive each model and worker built from it. The interface source and
 * the remembered link states belong to the process, not to a World, which is why its destructor
 * resets both. setLinks() swaps the source and ticks the network monitor by hand, and a LedLog
 * gathers requests only from the moment it is connected.
 */
#include "tab_test_support.h"

#include <gtest/gtest.h>

#include "common/kyb_ip_address.h"
#include "serverMonitoring.h"

namespace tabtest {

namespace {

using playerfailover::NetInterface;

const QNetworkInterface::InterfaceFlags kUsable =
    QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;

}  // namespace

// Inside the initializer the parameter hides the member of the same name. The reference binds to
// the World's own store on null, and the manager is then built on that reference, so the
// declaration order store, list, manager matters.
World::World(serverMonitor::ServerListStore* list) : list(list ? *list : store) {
    ServerMonitorTableModel::resetRememberedLinkStates();
}

World::~World() {
    playerfailover::KYBIPAddress::setDefaultInterfaceSource({});
    ServerMonitorTableModel::resetRememberedLinkStates();
}

ServerTableDeps World::deps(bool hardwareLed, bool serverMonitor) {
    ServerTableDeps d;
    d.manager = &manager;
    d.network = &network;
    d.hardwareLedSupport = hardwareLed;
    d.serverMonitorSupport = serverMonitor;
    d.fillAdapterMap = false;
    // The clock is fixed and the check answers NOT_CONFIRMED for each server without using the
    // network, so results don't depend on the machine.
    d.makeWorker = [this] {
        serverMonitor::ServerMonitorDeps w;
        w.store = &list;
        w.manager = &manager;
        w.followNetworkMonitor = false;
        w.ticks = ticks;
        w.nowSeconds = [] { return qint64(1700000000); };
        w.check = [](const ServerMonitorStruct& s, const serverMonitor::PortSnapshot&) {
            return serverMonitor::CheckResult(QString(), NOT_CONFIRMED, s.key);
        };
        return std::make_unique<serverMonitor::ServerMonitor>(w);
    };
    return d;
}

void World::setLinks(Links links) {
    // Two "enp" interfaces (the lower index is the port labelled LAN#2) and
    // a wireless one; a port is down when its interface is not up.
    const auto iface = [](const char* name, int index, QNetworkInterface::InterfaceType type, bool up,
                          const char* address) {
        return NetInterface{name, index, type, up ? kUsable : QNetworkInterface::InterfaceFlags(),
                            up ? QList<QHostAddress>{QHostAddress(address)} : QList<QHostAddress>{}};
    };
    const QList<NetInterface> list{iface("enp1s0", 2, QNetworkInterface::Ethernet, links.lan2, "10.201.0.1"),
                                   iface("enp2s0", 3, QNetworkInterface::Ethernet, links.lan1, "10.200.0.1"),
                                   iface("wlp4s0", 5, QNetworkInterface::Wifi, links.wifi, "10.202.0.1")};
    // The lambda holds its own copy of the list, because the source is read after this call has
    // returned.
    playerfailover::KYBIPAddress::setDefaultInterfaceSource([list] { return list; });
    network.NetworkHeartbeatTickTimer();
    EXPECT_EQ(network.getLAN1NetworkStatus(), links.lan1);
    EXPECT_EQ(network.getLAN2NetworkStatus(), links.lan2);
    EXPECT_EQ(network.getWIFINetworkStatus(), links.wifi);
}

LedLog::LedLog(ServerMonitorTableModel& model) {
    QObject::connect(&model, &ServerMonitorTableModel::notifyNewInvokeLedWMICall, &model,
                     [this](int colour, int offset, int method) {
                         EXPECT_EQ(method, 102);
                         requests.emplace_back(colour, offset);
                     });
}

std::vector<Led> LedLog::take() { return std::exchange(requests, {}); }

ServerMonitorStruct server(const QString& name, SERVER_STATE state, const QString& led, long long key) {
    ServerMonitorStruct s;
    s.serverName = name;
    s.state = state;
    s.correspondingLed = led;
    s.monitoringEnabled = state != NOT_MONITORED;
    s.key = key;
    return s;
}

}  // namespace tabtest
