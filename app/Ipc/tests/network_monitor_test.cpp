// The network monitor's tick and the port map on interface lists of the
// test's own.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "NetworkAdapters.h"
#include "NetworkMonitor.h"
#include "common/kyb_ip_address.h"

namespace {

using playerfailover::NetInterface;

// The flags of a port in working order. The "cable out" case leaves out IsRunning alone and
// expects the port to be down.
const QNetworkInterface::InterfaceFlags kUsable =
    QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;

NetInterface eth(const char* name, int index, const char* address, QNetworkInterface::InterfaceFlags flags = kUsable) {
    return {name, index, QNetworkInterface::Ethernet, flags, {QHostAddress(address)}};
}

// The strings start empty, and an empty string equals neither form, so a port whose signal never
// came fails the comparison.
struct Tick {
    bool live = false;
    QString lan1, lan2, wifi;  // "up address" or "down"
};

// Runs one tick on the given list and gathers what the monitor signalled. The list is installed
// before the monitor is built and taken out after the tick, so it does not carry over into the
// next case.
Tick tick(const QList<NetInterface>& interfaces) {
    playerfailover::KYBIPAddress::setDefaultInterfaceSource([interfaces] { return interfaces; });
    networkmonitor::NetworkMonitor monitor;
    Tick t;
    QSignalSpy live(&monitor, &networkmonitor::NetworkMonitor::notifyNetworkHeartbeatLive);
    QSignalSpy failure(&monitor, &networkmonitor::NetworkMonitor::notifyNetworkHeartBeatFailure);
    // Makes a slot that writes into one field of the result. The field is held by reference and
    // lives as long as the monitor; the label is copied, since the argument is a temporary gone
    // before the signal comes.
    auto note = [](QString& into, const QString& label) {
        return [&into, label](bool up, QString l, QString address) {
            EXPECT_EQ(l, label);
            into = up ? "up " + address : "down";
        };
    };
    QObject::connect(&monitor, &networkmonitor::NetworkMonitor::notifyEthernet1ConnectStatus, note(t.lan1, "LAN#1"));
    QObject::connect(&monitor, &networkmonitor::NetworkMonitor::notifyEthernet2ConnectStatus, note(t.lan2, "LAN#2"));
    QObject::connect(&monitor, &networkmonitor::NetworkMonitor::notifyWirelessConnectStatus, note(t.wifi, "WireLess#"));
    // Called directly, so the test does not wait for a timer.
    monitor.NetworkHeartbeatTickTimer();
    playerfailover::KYBIPAddress::setDefaultInterfaceSource({});
    // Each tick must report exactly one of live and failure, never both or neither.
    EXPECT_EQ(live.size() + failure.size(), 1);
    t.live = live.size() == 1;
    // The getters must agree with the signals of the same tick.
    EXPECT_EQ(monitor.getLAN1NetworkStatus(), t.lan1 != "down");
    EXPECT_EQ(monitor.getLAN2NetworkStatus(), t.lan2 != "down");
    EXPECT_EQ(monitor.getWIFINetworkStatus(), t.wifi != "down");
    return t;
}

TEST(NetworkMonitor, PortsOfEachInterfaceList) {
    NetInterface wifi{"wlp2s0", 4, QNetworkInterface::Wifi, kUsable, {QHostAddress("192.168.1.20")}};
    NetInterface twoAddresses = eth("enp3s0", 3, "10.0.0.1");
    // With two addresses on one port, the one appended last is expected in the signal.
    twoAddresses.ipv4.append(QHostAddress("10.0.0.9"));
    // Port numbers follow the order of the list: of two ports the first is LAN#2 and the second
    // LAN#1, while a lone port is LAN#1. The "ethernet1" case is live with all three ports down,
    // so the live signal does not depend on a port being mapped.
    struct Case {
        const char* name;
        QList<NetInterface> interfaces;
        bool live;
        QString lan1, lan2, wifi;
    } cases[] = {
        {"nothing", {}, false, "down", "down", "down"},
        {"two ports: the first enumerated is LAN#2", {eth("enp1s0", 2, "10.0.0.2"), eth("enp2s0", 3, "10.0.0.3")},
         true, "up 10.0.0.3", "up 10.0.0.2", "down"},
        {"one port is LAN#1", {eth("enp3s0", 3, "10.0.0.4")}, true, "up 10.0.0.4", "down", "down"},
        {"ethernet1 is not mapped", {eth("ethernet1", 2, "10.0.0.6")}, true, "down", "down", "down"},
        {"cable out", {eth("enp1s0", 2, "10.0.0.2", QNetworkInterface::IsUp | QNetworkInterface::CanMulticast)},
         false, "down", "down", "down"},
        {"wireless only", {wifi}, true, "down", "down", "up 192.168.1.20"},
        {"the address added last", {twoAddresses}, true, "up 10.0.0.9", "down", "down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tick t = tick(c.interfaces);
        EXPECT_EQ(t.live, c.live);
        EXPECT_EQ(t.lan1, c.lan1);
        EXPECT_EQ(t.lan2, c.lan2);
        EXPECT_EQ(t.wifi, c.wifi);
    }
}

// The map is keyed by interface index. "ethernet" at 5 comes first and gets the LAN 2 LED,
// "ethernet2" at 7 gets LAN 1, and "eth0" at 9 must be absent.
TEST(NetworkMonitor, AdaptersClassifyAsTheAddressFunctions) {
    const QList<NetInterface> list{eth("ethernet", 5, "10.0.0.1"), eth("ethernet2", 7, "10.0.0.2"),
                                   eth("eth0", 9, "10.0.0.3")};
    NetworkAdapters adapters([list] { return list; });
    adapters.fillDataIntoMap();
    EXPECT_EQ(adapters.interfaceMap(), (QMap<int, CORRESPONDING_LED>{{5, LAN_PORT_2_LED}, {7, LAN_PORT_1_LED}}));
}

}  // namespace
