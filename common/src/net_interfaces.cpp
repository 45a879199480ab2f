/*
 * Copies the system's network interfaces into plain records, keeping just the IPv4 addresses; an
 * interface without one is still listed, with an empty address list.
 */
#include "common/net_interfaces.h"

namespace playerfailover {

QList<NetInterface> systemInterfaces() {
    QList<NetInterface> out;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& ni : all) {
        NetInterface i;
        i.name = ni.name();
        i.index = ni.index();
        i.type = ni.type();
        i.flags = ni.flags();
        for (const QNetworkAddressEntry& e : ni.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) i.ipv4.append(e.ip());
        out.append(i);
    }
    return out;
}

}  // namespace playerfailover
