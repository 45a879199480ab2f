/*
 * Passes the address watch's restart requests on to the process-wide discovery, heartbeat and
 * pairing controllers, fetching the instance at each call and keeping no pointer to it. The
 * answers it gives the watch are the failover switch from the settings store and the connected
 * ports from the EDID information.
 */
#include "address_refresh.h"

#include "XMLReadWriteControllerbase.h"
#include "heartbeat_controller.h"
#include "kyb_edid_info.h"
#include "kyb_pairing_controller.h"
#include "multicast_message_controller.h"

namespace src {

// Any nonzero stored value counts as on.
bool ServiceRefreshTargets::failoverSwitchOn() const {
    return dataB::XMLReadWriteControllerbase::Inst()->getPlayerFailOverValue() != 0;
}

void ServiceRefreshTargets::discoveryRefreshSender() { multicast::MulticastMessageController::getInst()->refreshMulticastSender(); }

void ServiceRefreshTargets::discoveryIpRefresh(bool clearList) {
    multicast::MulticastMessageController::getInst()->kybIpRefresh(clearList);
}

void ServiceRefreshTargets::discoveryInit(bool selfFirst) { multicast::MulticastMessageController::getInst()->init(selfFirst); }

void ServiceRefreshTargets::heartbeatIpRefresh() { heartbeat::HeartBeatController::getInst()->kybIpRefresh(); }

// A KYBEDIDInfo is built for each call, so no port bits are kept here between refreshes.
int ServiceRefreshTargets::connectedPortBits() { return playerfailover::KYBEDIDInfo().getKyb().ports; }

void ServiceRefreshTargets::heartbeatInit(int connectedPorts) { heartbeat::HeartBeatController::getInst()->init(connectedPorts); }

void ServiceRefreshTargets::pairingIpRefresh() { playerfailover::KYBPairingController::getInst()->kybIpRefresh(); }

}  // namespace src
