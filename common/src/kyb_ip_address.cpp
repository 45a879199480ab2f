/*
 * Finds the IPv4 addresses of the running interfaces and ties Ethernet interfaces to the board's
 * LAN port labels. Each query calls the object's interface source anew, while the labels stay as
 * fillDataIntoMap last left them. That method therefore has to run before getAllActiveNetworks,
 * which skips Ethernet interfaces missing from the map; Wi-Fi and getIP do not depend on it.
 */
#include "common/kyb_ip_address.h"

#include <QMutexLocker>

namespace playerfailover {
namespace {

// Made on first use, so the order in which static objects are initialised does not matter.
QMutex& defaultSourceLock() {
    static QMutex lock;
    return lock;
}
InterfaceSource& defaultSourceSlot() {
    static InterfaceSource source;
    return source;
}

InterfaceSource defaultSource() {
    QMutexLocker lock(&defaultSourceLock());
    // Copied under the lock, so the source itself is later called without it.
    InterfaceSource s = defaultSourceSlot();
    return s ? s : InterfaceSource(&systemInterfaces);
}

// Running and able to multicast: a link that carries traffic.
bool usable(const NetInterface& i) {
    return i.flags.testFlag(QNetworkInterface::IsRunning) && i.flags.testFlag(QNetworkInterface::CanMulticast);
}

}  // namespace

KYBIPAddress::KYBIPAddress() : source_(defaultSource()) {}

KYBIPAddress::KYBIPAddress(InterfaceSource source) : source_(source ? std::move(source) : defaultSource()) {}

// Reaches only objects built afterwards, since each keeps the source it took at construction. An
// empty source brings back systemInterfaces.
void KYBIPAddress::setDefaultInterfaceSource(InterfaceSource source) {
    QMutexLocker lock(&defaultSourceLock());
    defaultSourceSlot() = std::move(source);
}

QList<NetInterface> KYBIPAddress::interfaces() const { return source_(); }

QMap<QNetworkInterface::InterfaceType, QHostAddress> KYBIPAddress::getActiveNetworks() const {
    QMap<QNetworkInterface::InterfaceType, QHostAddress> active;
    for (const NetInterface& i : interfaces()) {
        if (!usable(i)) continue;
        if (i.type != QNetworkInterface::Ethernet && i.type != QNetworkInterface::Wifi) continue;
        // One address is kept for each type: the last one listed replaces those before it.
        for (const QHostAddress& a : i.ipv4)
            if (a.protocol() == QAbstractSocket::IPv4Protocol) active[i.type] = a;
    }
    return active;
}

// Ethernet wins over Wi-Fi; 0 means that neither has an address.
uint32_t KYBIPAddress::getIP() const {
    const auto active = getActiveNetworks();
    if (active.contains(QNetworkInterface::Ethernet)) return active.value(QNetworkInterface::Ethernet).toIPv4Address();
    if (active.contains(QNetworkInterface::Wifi)) return active.value(QNetworkInterface::Wifi).toIPv4Address();
    return 0;
}

void KYBIPAddress::fillDataIntoMap() {
    map_.clear();
    for (const NetInterface& i : interfaces()) {
        if (i.type != QNetworkInterface::Ethernet) continue;
        CORRESPONDING_LED led;
        if (i.name.contains(QLatin1String("ethernet"))) {
            // The name holds "ethernet" here, so it has a last character. "ethernet" gives port 1,
            // "ethernet2" port 2, and "ethernet3" is skipped.
            const QChar last = i.name.back();
            if (last.isDigit()) {
                if (last != QLatin1Char('2')) continue;  // only "ethernet2" names the second port
                led = LAN_PORT_2_LED;
            } else {
                led = LAN_PORT_1_LED;
            }
        } else if (i.name.contains(QLatin1String("enp"))) {
            led = LAN_PORT_1_LED;
        } else {
            continue;  // eth0, eno1 and the like are not board ports
        }
        map_[i.index] = led;
    }
    // The board's first enumerated port is the one labelled LAN#2.
    if (map_.size() > 1) {
        // Replaces the labels chosen by name: "enp1s0" and "enp2s0" both came in as port 1, and
        // now the map's first entry is port 2 and its second port 1. A single entry keeps its
        // label, as does a third.
        auto it = map_.begin();
        it.value() = LAN_PORT_2_LED;
        (++it).value() = LAN_PORT_1_LED;
    }
}

QMultiMap<QString, QHostAddress> KYBIPAddress::getAllActiveNetworks() const {
    QMultiMap<QString, QHostAddress> labelled;
    for (const NetInterface& i : interfaces()) {
        if (!usable(i)) continue;
        QString label;
        if (i.type == QNetworkInterface::Ethernet) {
            auto it = map_.constFind(i.index);
            if (it == map_.constEnd()) continue;
            convertCorrespondingLedToString(it.value(), label);
            if (label != LANPORT_1 && label != LANPORT_2) continue;
        } else if (i.type == QNetworkInterface::Wifi) {
            label = WIFIPORT;
        } else {
            continue;
        }
        // insert() puts the new value before the older ones of the label.
        for (const QHostAddress& a : i.ipv4)
            if (a.protocol() == QAbstractSocket::IPv4Protocol) labelled.insert(label, a);
    }
    return labelled;
}

// Leaves the text untouched for a value outside the three cases; getAllActiveNetworks passes an
// empty label, which then fails its check.
void KYBIPAddress::convertCorrespondingLedToString(CORRESPONDING_LED led, QString& text) {
    switch (led) {
        case LAN_PORT_1_LED:
            text = LANPORT_1;
            break;
        case LAN_PORT_2_LED:
            text = LANPORT_2;
            break;
        case WIFI_PORT_LED:
            text = WIFIPORT;
            break;
    }
}

}  // namespace playerfailover
