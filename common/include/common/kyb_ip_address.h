// The device's addresses: which Ethernet and wireless interfaces are usable,
// the device's own IPv4 address, and which board port ("LAN#1", "LAN#2",
// "WireLess#") each Ethernet interface is shown on. Shared by panelapp and
// guardservice; objects are short-lived and each thread makes its own.
#pragma once

#include <QHostAddress>
#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QNetworkInterface>
#include <QString>
#include <cstdint>

#include "common/net_interfaces.h"

// The port an interface is shown on (and whose LED it drives).
enum CORRESPONDING_LED : int {
    LAN_PORT_1_LED = 0,
    LAN_PORT_2_LED = 1,
    WIFI_PORT_LED = 2,
};

inline const QString LANPORT_1 = QStringLiteral("LAN#1");
inline const QString LANPORT_2 = QStringLiteral("LAN#2");
inline const QString WIFIPORT = QStringLiteral("WireLess#");

namespace playerfailover {

class KYBIPAddress {
public:
    // On the default interface source (the system's unless a test set another).
    KYBIPAddress();
    explicit KYBIPAddress(InterfaceSource source);

    // Interface type (Ethernet, Wifi) -> the last IPv4 address seen of the
    // usable interfaces of that type.
    QMap<QNetworkInterface::InterfaceType, QHostAddress> getActiveNetworks() const;
    // The own IPv4 address, first octet in the most significant byte: the
    // Ethernet one, else the wireless one, else 0.
    uint32_t getIP() const;
    // Rebuilds the interface map: Ethernet interface index -> port.
    void fillDataIntoMap();
    // Port label -> address of the usable mapped Ethernet and the wireless
    // interfaces; a label's first value is the address added last. Reads the
    // map of the last fillDataIntoMap().
    QMultiMap<QString, QHostAddress> getAllActiveNetworks() const;
    // The label of a port; text stays as it was for any other value.
    static void convertCorrespondingLedToString(CORRESPONDING_LED led, QString& text);

    const QMap<int, CORRESPONDING_LED>& interfaceMap() const { return map_; }

    // The source that objects made with the plain constructor read; an
    // empty function goes back to the system's. For tests of code that
    // makes its own objects.
    static void setDefaultInterfaceSource(InterfaceSource source);

private:
    QList<NetInterface> interfaces() const;

    InterfaceSource source_;
    QMap<int, CORRESPONDING_LED> map_;
};

}  // namespace playerfailover
