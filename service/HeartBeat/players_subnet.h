// Where the players are: the subnets of the port that holds the device's
// own address (the players' port), as the system has them now. Heartbeats
// go only there, and count only from there as heard on a port of it or on
// a port with no IPv4 address (a second port on the players' segment: the
// partner's neighbour entry may name either). A port holding only other
// networks' addresses (an office port) is not the players', and no address
// of this device is a partner's.
#pragma once

#include <QList>
#include <QNetworkInterface>
#include <QtGlobal>
#include <algorithm>

namespace heartbeat {

struct PortAddress {
    quint32 ip = 0;
    quint32 mask = 0;
    bool holds(quint32 address) const { return (address & mask) == (ip & mask); }
};

struct Port {
    int index = 0;
    QList<PortAddress> ipv4;
};

struct PlayersSubnet {
    QList<PortAddress> subnets;  // the players' port's addresses; empty: no port holds the own address
    QList<int> interfaces;       // ports holding an address in them
    QList<int> bare;             // ports holding no IPv4 address
    QList<quint32> own;          // every IPv4 address of this device

    bool known() const { return !subnets.isEmpty(); }
    // The mask of the narrowest players' subnet holding `address`; 0: none.
    quint32 maskOf(quint32 address) const {
        quint32 best = 0;
        for (const PortAddress& s : subnets)
            if (s.holds(address) && (best == 0 || s.mask > best)) best = s.mask;
        return best;
    }
    bool contains(quint32 address) const { return maskOf(address) != 0; }
    bool ownAddress(quint32 address) const { return (address >> 24) == 127 || own.contains(address); }
    // The mask a heartbeat from `from` that came in on port `interfaceIndex`
    // counts under; 0: it counts for nothing.
    quint32 heard(quint32 from, int interfaceIndex) const {
        if (from == 0 || interfaceIndex <= 0 || ownAddress(from)) return 0;
        if (!interfaces.contains(interfaceIndex) && !bare.contains(interfaceIndex)) return 0;
        return maskOf(from);
    }
};

// The players' network of `ownIp` on these ports (unknown for 0).
inline PlayersSubnet playersSubnet(quint32 ownIp, const QList<Port>& ports) {
    PlayersSubnet network;
    for (const Port& port : ports) {
        if (port.ipv4.isEmpty()) network.bare.append(port.index);
        for (const PortAddress& a : port.ipv4) network.own.append(a.ip);
    }
    if (ownIp == 0) return network;
    for (const Port& port : ports)
        if (std::any_of(port.ipv4.begin(), port.ipv4.end(), [&](const PortAddress& a) { return a.ip == ownIp; }))
            network.subnets += port.ipv4;
    for (const Port& port : ports)
        for (const PortAddress& a : port.ipv4)
            if (network.contains(a.ip) && !network.interfaces.contains(port.index))
                network.interfaces.append(port.index);
    return network;
}

// The system's ports with their IPv4 addresses.
inline QList<Port> systemPorts() {
    QList<Port> ports;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        Port port{i.index(), {}};
        for (const QNetworkAddressEntry& entry : i.addressEntries()) {
            bool ipv4 = false;
            const quint32 address = entry.ip().toIPv4Address(&ipv4);
            if (!ipv4 || entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            // A /0 would be every address: taken as the address alone.
            port.ipv4.append({address, entry.prefixLength() > 0 ? entry.netmask().toIPv4Address() : 0xFFFFFFFFu});
        }
        ports.append(port);
    }
    return ports;
}

inline PlayersSubnet playersSubnet(quint32 ownIp) { return playersSubnet(ownIp, systemPorts()); }

}  // namespace heartbeat
