/*
 * Polls this device's address on a timer and, when it changes to a nonzero one, has discovery,
 * heartbeat and pairing move to it, then signals the switch to the primary port. Each tick
 * compares current_ with previous_, the address seen by the tick before, so one change is acted on
 * once.
 */
#include "networkMonitorController.h"

#include <QHostAddress>
#include <QtGlobal>

namespace networkMonitor {

namespace {

QByteArray dotted(uint32_t address) { return QHostAddress(quint32(address)).toString().toUtf8(); }

}  // namespace

networkMonitorController::networkMonitorController(RefreshTargets* targets,
                                                   std::unique_ptr<netheartbeat::TimerSource> timer,
                                                   playerfailover::InterfaceSource interfaces)
    : targets_(targets), timer_(std::move(timer)), interfaces_(std::move(interfaces)) {
    // Both start equal, so the address found at startup does not count as a change.
    current_ = previous_ = readAddress();
    NetworkHeartbeatTickTimer();  // finds no change
    timer_->startRepeating(kInterval, [this] { NetworkHeartbeatTickTimer(); });
}

// The timer's callback holds this, so it has to stop before the members go.
networkMonitorController::~networkMonitorController() { timer_->stopRepeating(); }

std::shared_ptr<networkMonitorController> networkMonitorController::getInst() {
    static const std::shared_ptr<networkMonitorController> instance = std::make_shared<networkMonitorController>();
    return instance;
}

uint32_t networkMonitorController::readAddress() const {
    return interfaces_ ? playerfailover::KYBIPAddress(interfaces_).getIP() : playerfailover::KYBIPAddress().getIP();
}

void networkMonitorController::NetworkHeartbeatTickTimer() {
    current_ = readAddress();
    // Losing the address triggers nothing; getting one (back) does.
    if (current_ == previous_ || current_ == 0) {
        // Storing the 0 matters: when an address is lost and the same one returns, it is compared
        // with 0 and the refresh runs.
        previous_ = current_;
        return;
    }
    qInfo("Network is change %s", dotted(current_).constData());
    // On a board without failover capability discovery never ran, so there
    // is nothing to rebind or restart.
    if (targets_ && targets_->failoverCapable()) {
        // Read once, so the refresh and init steps below agree even if the switch is flipped
        // between them.
        const bool failoverOn = targets_->failoverSwitchOn();
        targets_->discoveryRefreshSender();
        targets_->discoveryIpRefresh(true);
        qInfo("Network is changed. Previous IP - [%s], Current IP - [%s]. Multicast Controller's KYB IP Refresh "
              "Called.",
              dotted(previous_).constData(), dotted(current_).constData());
        if (failoverOn) {
            targets_->heartbeatIpRefresh();
            qInfo("Network is changed. Heartbeat Controller's KYB IP Refresh Called");
        }
        targets_->discoveryInit(true);
        qInfo("Player Failover enabled. Initializing MulticastControlle5r Called");
        const int connectedPorts = targets_->connectedPortBits();
        if (failoverOn) {
            targets_->heartbeatInit(connectedPorts);
            qInfo("Player Failover enabled. Initializing HeartBeatController Called");
            targets_->pairingIpRefresh();
            qInfo("Player Failover enabled. Initializing KYB Pairing Controller using KYB IP Refresh");
        }
    }
    qInfo("Network available now.Switching to primary port");
    // Raised for every new address, also without targets or failover capability.
    emit notifyNetworkUpSwitchToPrimaryPort();
    // Stored last because the log line above still prints the old address.
    previous_ = current_;
}

}  // namespace networkMonitor
