/*
 * Turns a timer tick into signals about the network links. Each tick takes a new look at the
 * interfaces, says whether an Ethernet or Wi-Fi link is active, then reports each labelled port in
 * a fixed order, whether or not it changed. The stored port states are written only here.
 */
#include "NetworkMonitor.h"

#include <QTimer>

#include "common/kyb_ip_address.h"

namespace networkmonitor {

NetworkMonitor* NetworkMonitor::getInst() {
    static NetworkMonitor instance;
    return &instance;
}

NetworkMonitor::NetworkMonitor(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &NetworkMonitor::NetworkHeartbeatTickTimer);
    // The first look comes a second after construction, so until then every port reads as down.
    timer_->start(1000);
}

NetworkMonitor::~NetworkMonitor() {
    if (timer_->isActive()) timer_->stop();
}

void NetworkMonitor::NetworkHeartbeatTickTimer() {
    playerfailover::KYBIPAddress addresses;
    const auto active = addresses.getActiveNetworks();
    if (active.contains(QNetworkInterface::Ethernet) || active.contains(QNetworkInterface::Wifi))
        emit notifyNetworkHeartbeatLive();
    else
        emit notifyNetworkHeartBeatFailure();

    addresses.fillDataIntoMap();
    const auto labelled = addresses.getAllActiveNetworks();
    // The state is updated before the signal goes out, so a directly connected slot that asks the
    // getter sees the new value.
    const auto report = [&](const QString& label, bool& state, auto signal) {
        if (labelled.contains(label)) {
            const QString text = labelled.value(label).toString();
            if (!text.trimmed().isEmpty()) state = true;
            emit(this->*signal)(true, label, text);
        } else {
            state = false;
            emit(this->*signal)(false, label, QString());
        }
    };
    report(LANPORT_1, lan1_, &NetworkMonitor::notifyEthernet1ConnectStatus);
    report(WIFIPORT, wifi_, &NetworkMonitor::notifyWirelessConnectStatus);
    report(LANPORT_2, lan2_, &NetworkMonitor::notifyEthernet2ConnectStatus);
}

}  // namespace networkmonitor
