// The network interfaces as the device-address functions see them. The list
// comes from a source that tests can replace; by default it is the system's
// (QNetworkInterface::allInterfaces()).
#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>
#include <functional>

namespace playerfailover {

struct NetInterface {
    QString name;  // the system name ("enp1s0"); on Linux also the human-readable one
    int index = 0;
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    QNetworkInterface::InterfaceFlags flags;
    QList<QHostAddress> ipv4;  // only IPv4 addresses count
};

using InterfaceSource = std::function<QList<NetInterface>()>;

// The system's interfaces, in the order the system lists them.
QList<NetInterface> systemInterfaces();

}  // namespace playerfailover
