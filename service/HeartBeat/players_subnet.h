// Where the players are: the subnet of the device's own address, and the
// interfaces that carry an address of it, as the system has them now.
// Heartbeats count only from there and go only there; the device has other
// networks (an office port, say) that no partner beats from.
#pragma once

#include <QList>
#include <QNetworkInterface>
#include <QtGlobal>

namespace heartbeat {

struct PlayersSubnet {
    quint32 ip = 0;    // the own address
    quint32 mask = 0;  // its subnet's; 0: no interface holds the address
    QList<int> interfaces;  // indexes of the interfaces with an address in it

    bool known() const { return mask != 0; }
    bool contains(quint32 address) const { return known() && (address & mask) == (ip & mask); }
    // A datagram from `from` that came in on `interfaceIndex`.
    bool heard(quint32 from, int interfaceIndex) const {
        return contains(from) && interfaces.contains(interfaceIndex);
    }
};

// The subnet of `ownIp` on the system's interfaces (unknown for 0).
inline PlayersSubnet playersSubnet(quint32 ownIp) {
    PlayersSubnet subnet;
    if (ownIp == 0) return subnet;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : all)
        for (const QNetworkAddressEntry& entry : i.addressEntries())
            if (entry.ip().toIPv4Address() == ownIp && entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                subnet.ip = ownIp;
                // A /0 would be every address: taken as the own one alone.
                subnet.mask = entry.prefixLength() > 0 ? entry.netmask().toIPv4Address() : 0xFFFFFFFFu;
            }
    if (!subnet.known()) return subnet;
    for (const QNetworkInterface& i : all)
        for (const QNetworkAddressEntry& entry : i.addressEntries()) {
            bool ipv4 = false;
            const quint32 address = entry.ip().toIPv4Address(&ipv4);
            if (ipv4 && subnet.contains(address) && !subnet.interfaces.contains(i.index()))
                subnet.interfaces.append(i.index());
        }
    return subnet;
}

}  // namespace heartbeat
