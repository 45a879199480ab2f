// Where a heartbeat counts from and where heartbeats go, on the ports a
// device can have: the players' port with one or more subnets (or two
// masks of the own address), a second port on the players' segment with no
// IPv4 address, an office port, and the device's own addresses.
#include "players_subnet.h"

#include <gtest/gtest.h>

namespace heartbeat {
namespace {

// Each part becomes unsigned before its shift, because 200 << 24 does not fit a signed int. The
// first octet ends up highest, so ip(10, 200, 0, 1) is 0x0AC80001.
constexpr quint32 ip(int a, int b, int c, int d) {
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}
constexpr quint32 k24 = 0xFFFFFF00u, k16 = 0xFFFF0000u, k8 = 0xFF000000u;

// lo 1, enp1s0 2 (players'), enp2s0 3, office 4.
QList<Port> ports(QList<PortAddress> players, QList<PortAddress> second = {}) {
    // Port 3 stays bare unless a second list is given. Port 4 always has its own subnet, so an
    // address heard there can be tested against a port that is neither the players' nor bare.
    return {{1, {{ip(127, 0, 0, 1), k8}}}, {2, players}, {3, second}, {4, {{ip(192, 168, 50, 1), k24}}}};
}

TEST(PlayersSubnet, AHeartbeatCountsFromThePlayersSubnetsOnThePlayersPortOrABarePortOnly) {
    const quint32 own = ip(10, 200, 0, 1);
    const struct {
        const char* name;
        QList<Port> ports;
        quint32 from;
        int port;
        quint32 mask;  // 0: counts for nothing
    } rows[] = {
        {"the partner on the players' port", ports({{own, k24}}), ip(10, 200, 0, 2), 2, k24},
        {"the partner on a second port with no address", ports({{own, k24}}), ip(10, 200, 0, 2), 3, k24},
        {"the partner in a second subnet of the players' port", ports({{own, k24}, {ip(10, 201, 0, 1), k24}}),
         ip(10, 201, 0, 5), 2, k24},
        {"the partner inside the wider of two masks of the own address", ports({{own, k24}, {own, k16}}),
         ip(10, 200, 5, 9), 2, k16},
        {"the narrower mask where both hold it", ports({{own, k24}, {own, k16}}), ip(10, 200, 0, 2), 2, k24},
        {"the partner's address on the office port", ports({{own, k24}}), ip(10, 200, 0, 2), 4, 0},
        {"an office host on the office port", ports({{own, k24}}), ip(192, 168, 50, 2), 4, 0},
        {"an office host on the players' port", ports({{own, k24}}), ip(192, 168, 50, 2), 2, 0},
        {"a host off every subnet on a bare port", ports({{own, k24}}), ip(198, 51, 100, 1), 3, 0},
        {"the own address", ports({{own, k24}}), own, 2, 0},
        {"another address of this device in the players' subnet", ports({{own, k24}}, {{ip(10, 200, 0, 3), k24}}),
         ip(10, 200, 0, 3), 3, 0},
        {"a loopback address", ports({{own, k24}}), ip(127, 0, 0, 1), 1, 0},
        {"an unknown port", ports({{own, k24}}), ip(10, 200, 0, 2), 0, 0},
        {"no own address on any port", ports({}), ip(10, 200, 0, 2), 2, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The subnet is worked out anew for each row, so no row depends on the ports of the one
        // before.
        EXPECT_EQ(playersSubnet(own, row.ports).heard(row.from, row.port), row.mask);
    }
}

// contains() judges a destination by address alone, without a port, unlike heard(). The office
// subnet must stay out although it belongs to one of the device's ports.
TEST(PlayersSubnet, HeartbeatsGoIntoEverySubnetOfThePlayersPortAndNowhereElse) {
    const quint32 own = ip(10, 200, 0, 1);
    const PlayersSubnet two = playersSubnet(own, ports({{own, k24}, {ip(10, 201, 0, 1), k24}}));
    EXPECT_TRUE(two.contains(ip(10, 200, 0, 2)));
    EXPECT_TRUE(two.contains(ip(10, 201, 0, 5)));
    EXPECT_FALSE(two.contains(ip(192, 168, 50, 2)));
    EXPECT_FALSE(two.contains(ip(198, 51, 100, 1)));
    const PlayersSubnet wide = playersSubnet(own, ports({{own, k24}, {own, k16}}));
    EXPECT_TRUE(wide.contains(ip(10, 200, 5, 9)));
    EXPECT_FALSE(wide.contains(ip(10, 201, 0, 5)));
    // No port carries address 0, so there is no players' port to take subnets from, and even an
    // address inside port 2's subnet is refused.
    EXPECT_FALSE(playersSubnet(0, ports({{own, k24}})).contains(ip(10, 200, 0, 2)));
}

}  // namespace
}  // namespace heartbeat
