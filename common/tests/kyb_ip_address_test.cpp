/*
 * Checks how KYBIPAddress picks the board's address and labels its ports, given a list of network
 * interfaces. Most cases hand it a made-up list through a source function, so the results don't
 * depend on the machine running the test. Each case asks for the address and active types first,
 * then fills the port map and reads the labelled addresses. The last test uses the system's real
 * list, inside a separate network namespace and through a probe program. The default source is
 * shared by objects made without one, so the test that sets it also takes it away.
 */
#include "common/kyb_ip_address.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/process.h"

namespace {

using playerfailover::KYBIPAddress;
using playerfailover::NetInterface;
using Flags = QNetworkInterface::InterfaceFlags;

// An interface counts as active with all three flags. Each of the two sets below lacks one:
// kCableOut is not running, kNoMulticast cannot multicast.
const Flags kUsable = Flags(QNetworkInterface::IsUp) | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
const Flags kCableOut = Flags(QNetworkInterface::IsUp) | QNetworkInterface::CanMulticast;
const Flags kNoMulticast = Flags(QNetworkInterface::IsUp) | QNetworkInterface::IsRunning;

NetInterface eth(const char* name, int index, std::vector<const char*> v4 = {}, Flags flags = kUsable) {
    NetInterface i{name, index, QNetworkInterface::Ethernet, flags, {}};
    for (const char* a : v4) i.ipv4.append(QHostAddress(QString::fromLatin1(a)));
    return i;
}
// Built by eth() and then given the wireless type, so the two kinds differ in nothing else.
NetInterface wifi(const char* name, int index, std::vector<const char*> v4, Flags flags = kUsable) {
    NetInterface i = eth(name, index, v4, flags);
    i.type = QNetworkInterface::Wifi;
    return i;
}

struct Case {
    const char* what;
    QList<NetInterface> interfaces;
    // Keyed by interface index, not by position in the list.
    std::map<int, CORRESPONDING_LED> map;         // after fillDataIntoMap
    // The first number of the address is in the highest byte: 0x0A000103 is 10.0.1.3. It is 0 when
    // no interface is active.
    uint32_t ip;                                  // getIP
    std::map<std::string, std::string> labelled;  // label -> address a lookup gives
    // Each type stands here once, however many interfaces have it: two Ethernet ports give one
    // entry.
    std::vector<QNetworkInterface::InterfaceType> activeTypes;
};

TEST(KybIpAddress, AddressesAndPortMapFollowTheInterfaceList) {
    // Among active interfaces of one type the last in the list gives the address: enp1s0 then
    // enp2s0 yields 10.0.1.3. Port labels follow other rules. Of two enp ports the first is LAN#2,
    // yet one alone is LAN#1, while ethernet2 stays LAN#2 even alone. The map ignores the flags,
    // so a port with its cable out is mapped but has no labelled address.
    const Case cases[] = {
        {"two enp ports: the first enumerated is LAN#2",
         {NetInterface{"lo", 1, QNetworkInterface::Loopback, kUsable, {QHostAddress("127.0.0.1")}},
          eth("enp1s0", 2, {"10.0.0.2"}), eth("enp2s0", 3, {"10.0.1.3"})},
         {{2, LAN_PORT_2_LED}, {3, LAN_PORT_1_LED}},
         0x0A000103,
         {{"LAN#1", "10.0.1.3"}, {"LAN#2", "10.0.0.2"}},
         {QNetworkInterface::Ethernet}},
        {"a single enp port is LAN#1",
         {eth("enp3s0", 4, {"10.0.3.4"})},
         {{4, LAN_PORT_1_LED}},
         0x0A000304,
         {{"LAN#1", "10.0.3.4"}},
         {QNetworkInterface::Ethernet}},
        {"ethernet2 and ethernet: reordered by index",
         {eth("ethernet2", 5, {"10.0.5.5"}), eth("ethernet", 4, {"10.0.4.4"})},
         {{4, LAN_PORT_2_LED}, {5, LAN_PORT_1_LED}},
         0x0A000404,
         {{"LAN#1", "10.0.5.5"}, {"LAN#2", "10.0.4.4"}},
         {QNetworkInterface::Ethernet}},
        {"ethernet2 alone keeps LAN#2",
         {eth("ethernet2", 5, {"10.0.5.5"})},
         {{5, LAN_PORT_2_LED}},
         0x0A000505,
         {{"LAN#2", "10.0.5.5"}},
         {QNetworkInterface::Ethernet}},
        {"ethernet1, eth0 and eno1 are not board ports",
         {eth("ethernet1", 2, {"10.0.0.1"}), eth("eth0", 3, {"10.0.0.3"}), eth("eno1", 4, {"10.0.0.4"})},
         {},
         0x0A000004,
         {},
         {QNetworkInterface::Ethernet}},
        {"only wireless",
         {wifi("wlan0", 3, {"192.168.1.20"})},
         {},
         0xC0A80114,
         {{"WireLess#", "192.168.1.20"}},
         {QNetworkInterface::Wifi}},
        {"Ethernet is preferred over wireless",
         {wifi("wlan0", 2, {"192.168.1.20"}), eth("enp1s0", 3, {"10.0.0.9"})},
         {{3, LAN_PORT_1_LED}},
         0x0A000009,
         {{"LAN#1", "10.0.0.9"}, {"WireLess#", "192.168.1.20"}},
         {QNetworkInterface::Ethernet, QNetworkInterface::Wifi}},
        {"a cable out or no multicast counts as absent, yet is mapped",
         {eth("enp1s0", 2, {"10.0.0.2"}, kCableOut), wifi("wlan0", 3, {"192.168.1.20"}, kNoMulticast)},
         {{2, LAN_PORT_1_LED}},
         0,
         {},
         {}},
        {"two addresses: the one added last answers",
         {eth("enp1s0", 2, {"10.0.0.2", "10.0.0.3"})},
         {{2, LAN_PORT_1_LED}},
         0x0A000003,
         {{"LAN#1", "10.0.0.3"}},
         {QNetworkInterface::Ethernet}},
        {"no interface at all", {}, {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<NetInterface> list = c.interfaces;
        // The lambda holds its own copy of the list and returns the same interfaces however often
        // it is asked.
        KYBIPAddress a([list] { return list; });
        EXPECT_EQ(a.getIP(), c.ip);
        auto active = a.getActiveNetworks();
        EXPECT_EQ(std::vector<QNetworkInterface::InterfaceType>(active.keyBegin(), active.keyEnd()), c.activeTypes);

        a.fillDataIntoMap();
        std::map<int, CORRESPONDING_LED> map(a.interfaceMap().toStdMap());
        EXPECT_EQ(map, c.map);
        auto labelled = a.getAllActiveNetworks();
        std::map<std::string, std::string> got;
        // A label can hold several addresses. Looking up each distinct label once gives the one a
        // caller would get, here the last added.
        for (const QString& label : labelled.uniqueKeys())
            got[label.toStdString()] = labelled.value(label).toString().toStdString();
        EXPECT_EQ(got, c.labelled);
    }
}

TEST(KybIpAddress, LabelsAndTheDefaultSource) {
    // The text is preset so that a value without a label can be seen to leave it unchanged.
    QString text = "kept";
    KYBIPAddress::convertCorrespondingLedToString(static_cast<CORRESPONDING_LED>(7), text);
    EXPECT_EQ(text, "kept");
    KYBIPAddress::convertCorrespondingLedToString(WIFI_PORT_LED, text);
    EXPECT_EQ(text, "WireLess#");
    KYBIPAddress::convertCorrespondingLedToString(LAN_PORT_2_LED, text);
    EXPECT_EQ(text, "LAN#2");

    // Code that makes its own objects reads the source a test set.
    KYBIPAddress::setDefaultInterfaceSource([] { return QList<NetInterface>{eth("enp1s0", 2, {"10.1.2.3"})}; });
    EXPECT_EQ(KYBIPAddress().getIP(), 0x0A010203u);
    // Without this, later tests in the same process would still see 10.1.2.3.
    KYBIPAddress::setDefaultInterfaceSource(nullptr);
}

// The system's own list, in a network namespace made for this test: the
// probe checks it is not in this process's namespace and that it is fresh
// before it adds any link.
TEST(KybIpAddress, SystemInterfacesInAPrivateNamespace) {
    // readlink writes no ending zero; the zeroed array and the one byte held back supply it.
    char own[128] = {};
    ASSERT_GT(::readlink("/proc/self/ns/net", own, sizeof own - 1), 0);
    // The link's text identifies this process's namespace and goes to the probe as an argument,
    // for it to compare with its own.
    auto r = platform::spawnAndCapture({emu::testing::nsrunPath(), COMMON_NET_PROBE, own}, {});
    ASSERT_TRUE(r.exited) << r.errorOutput;
    ASSERT_EQ(r.exitCode, 0) << r.errorOutput;
    // The same address twice: 0a, c8, 00, 01 in hex are 10, 200, 0 and 1.
    EXPECT_EQ(r.output, "ip 0ac80001\nLAN#1 10.200.0.1\n");
}

}  // namespace
