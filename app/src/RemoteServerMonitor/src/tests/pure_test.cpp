// The parts of a check that need no network: the route label from `ip`'s
// answer, the address split, the URL list and the log form of an address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "common/kyb_ip_address.h"
#include "emu/board.h"
#include "route_label.h"
#include "serverMonitoring.h"
#include "server_list_load.h"
#include "server_log_text.h"

namespace {

using serverMonitor::PortSnapshot;

PortSnapshot ports(const QString& lan1, const QString& lan2, const QString& wifi = {}) {
    PortSnapshot p;
    p.lan1Up = !lan1.isEmpty();
    p.lan2Up = !lan2.isEmpty();
    p.wifiUp = !wifi.isEmpty();
    p.lan1Address = lan1;
    p.lan2Address = lan2;
    p.wifiAddress = wifi;
    return p;
}

TEST(RouteLabel, ComesFromTheSourceAddressComparedWhole) {
    struct Case {
        const char* output;
        PortSnapshot ports;
        QString label;
    };
    const Case cases[] = {
        {"10.200.0.2 dev enp2s0 src 10.200.0.1 uid 0 \n    cache \n", ports("10.200.0.1", "10.201.0.1"), LANPORT_1},
        {"10.201.0.2 dev enp1s0 src 10.201.0.1 uid 0 \n    cache \n", ports("10.200.0.1", "10.201.0.1"), LANPORT_2},
        {"8.8.8.8 via 192.168.1.1 dev wlp3s0 src 192.168.1.20 uid 0\n", ports("", "", "192.168.1.20"), WIFIPORT},
        // LAN 1's 10.0.0.1 is a prefix of LAN 2's 10.0.0.12: the route runs through LAN 2.
        {"10.0.0.14 dev enp1s0 src 10.0.0.12 uid 0 \n    cache \n", ports("10.0.0.1", "10.0.0.12"), LANPORT_2},
        // The destination itself holding a port's address is no route through it.
        {"10.0.0.1 via 10.0.0.13 dev enp1s0 src 10.0.0.12 uid 0\n", ports("10.0.0.1", ""), QString()},
        // A port that is down names no route, whatever its stored address.
        {"10.200.0.2 dev enp2s0 src 10.200.0.1 uid 0\n", ports("", "10.201.0.1"), QString()},
        {"RTNETLINK answers: Network is unreachable\n", ports("10.200.0.1", ""), QString()},
        {"", ports("10.200.0.1", ""), QString()},
        {"10.200.0.2 dev enp2s0 src", ports("10.200.0.1", ""), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serverMonitor::routeLabel(QString::fromLatin1(c.output), c.ports), c.label) << c.output;
}

TEST(ExtractIpAddressAndPort, SplitsAddressAndPort) {
    struct Case {
        const char* text;
        QString ip;
        int port;
    };
    const Case cases[] = {
        {"10.0.0.5:8080", "10.0.0.5", 8080},
        {"10.0.0.5", "10.0.0.5", 0},
        {"10.0.0.5:99999", "10.0.0.5", 99999},
        {"10.0.0.5:99999999999", "10.0.0.5", 0},  // does not fit 32 bits
        {"no address", "keep", 7},                 // no match: both kept
    };
    for (const Case& c : cases) {
        QString ip = QStringLiteral("keep");
        int port = 7;
        serverMonitor::ServerMonitor::extractIpAddressAndPort(QString::fromLatin1(c.text), ip, port);
        EXPECT_EQ(ip, c.ip) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(HttpUrlList, TriesHttpsFirst) {
    EXPECT_EQ(serverMonitor::ServerMonitor::getHttpURLList("10.0.0.5"),
              (QStringList{"https://10.0.0.5", "http://10.0.0.5"}));
}

TEST(PingCheck, EmptyAddressesStartNothing) {
    const auto board = emu::Board::open(std::getenv(emu::kTreeEnv));
    ASSERT_TRUE(board);
    board->clearToolCalls();
    EXPECT_FALSE(serverMonitor::ServerMonitor::isPingAvailableFromSourceIp("", "10.0.0.5"));
    EXPECT_FALSE(serverMonitor::ServerMonitor::isPingAvailableFromSourceIp("10.0.0.1", ""));
    EXPECT_TRUE(board->toolCalls().empty());
}

TEST(MaskedServerName, HidesUserAndPasswordOnly) {
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        {"http://admin:secret@10.0.0.5/status", "http://***@10.0.0.5/status"},
        {"https://user@www.example.com", "https://***@www.example.com"},
        {"admin:pw@www.example.com/x@y", "***@www.example.com/x@y"},
        {"http://a:b@c@10.0.0.5:81/", "http://***@10.0.0.5:81/"},
        {"http://10.0.0.5/mail?to=a@b", "http://10.0.0.5/mail?to=a@b"},
        {"10.0.0.5:8080", "10.0.0.5:8080"},
        {"www.example.com", "www.example.com"},
        {"", ""},
        {"http://", "http://"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serverMonitor::maskedServerName(QString::fromLatin1(c.name)), QString::fromLatin1(c.logged)) << c.name;
}

TEST(FreshServerKey, IsFreeAndNeverOverflows) {
    constexpr long long kTop = std::numeric_limits<long long>::max();
    struct Case {
        QList<long long> keys;
        long long atLeast, key;
    };
    const Case cases[] = {
        {{}, 1700000000, 1700000000},
        {{5, 9}, 1700000000, 1700000000},
        {{1700000000, 3}, 1700000000, 1700000001},
        {{kTop - 1}, 1700000000, kTop},
        {{kTop, 0, 1}, 1700000000, 2},
        {{kTop}, std::numeric_limits<long long>::min(), 0},
    };
    for (const Case& c : cases) {
        QList<ServerMonitorStruct> list;
        for (long long k : c.keys) {
            ServerMonitorStruct s;
            s.key = k;
            list.append(s);
        }
        EXPECT_EQ(serverMonitor::freshServerKey(list, c.atLeast), c.key) << c.key;
    }
}

}  // namespace
