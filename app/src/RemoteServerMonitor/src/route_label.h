// Which of the device's ports a route runs through, from what
// `ip route get` printed.
#pragma once

#include <QString>

namespace serverMonitor {

// The link state and IPv4 address text of the three ports, as the network
// monitor last reported them.
struct PortSnapshot {
    bool lan1Up = false;
    bool lan2Up = false;
    bool wifiUp = false;
    QString lan1Address;
    QString lan2Address;
    QString wifiAddress;

    bool anyUp() const { return lan1Up || lan2Up || wifiUp; }
};

// The source address `ip` chose (the word after "src"), or empty.
QString routeSourceAddress(const QString& ipOutput);

// "LAN#1", "LAN#2" or "WireLess#" for the up port whose address is that
// source address, compared whole (10.0.0.1 is not 10.0.0.12); empty when
// none is.
QString routeLabel(const QString& ipOutput, const PortSnapshot& ports);

}  // namespace serverMonitor
