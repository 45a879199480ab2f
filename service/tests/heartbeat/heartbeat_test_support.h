// Shared by the heartbeat tests: the private-namespace check, an own
// interface on loopback, and a bounded wait that keeps the event loop going.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QThread>
#include <functional>

#include "common/net_interfaces.h"

namespace heartbeat::testing {

// A fresh network namespace has loopback and nothing else: no datagram of
// these tests can leave the machine.
inline bool inPrivateNetNamespace() {
    const auto all = QNetworkInterface::allInterfaces();
    return all.size() == 1 && all.front().name() == QStringLiteral("lo");
}

// An Ethernet interface carrying 127.0.0.1, as the device-address class
// takes it for the own network.
inline playerfailover::NetInterface loopbackEthernet() {
    playerfailover::NetInterface i;
    i.name = QStringLiteral("eth0");
    i.index = 2;
    i.type = QNetworkInterface::Ethernet;
    i.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
    i.ipv4 = {QHostAddress(QHostAddress::LocalHost)};
    return i;
}

inline bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace heartbeat::testing
