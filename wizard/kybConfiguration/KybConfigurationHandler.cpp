/*
 * Turns each configuration step into a command on the wizard's current link, logging the device
 * address first. The guarded steps check the device's announced ports or display mode and a flag
 * in the caller's record, set that flag, send the port command and then send the matching state.
 * The remaining methods send whenever they are called, apart from an empty display id. The object
 * holds no state: what was already sent is known only from the record passed in.
 */
#include "KybConfigurationHandler.h"

#include <QHostAddress>

#include "WizardController.h"
#include "common/port_type.h"

namespace {

QString dotted(uint32_t ip) { return QHostAddress(quint32(ip)).toString(); }
// Asked for on every call and never stored, because resetIPCSocket replaces the handler and
// retires the old one.
IPCHandler* link() { return WizardController::getInst()->getHandler(); }

}  // namespace

KybConfigurationHandler* KybConfigurationHandler::getInst() {
    static KybConfigurationHandler instance;
    return &instance;
}

void KybConfigurationHandler::ConnectPrimaryPort(KYBData& kyb) {
    // Goes on only while bit 0 is clear, meaning HDMI port 1 is not connected: ports 0 or 2 send
    // the command, 1 or 3 return.
    if ((kyb.ports != 0 && kyb.ports != 2) || kyb.connectPrimaryPortMessageSent) return;
    // The flag is written to the caller's own record. KYBDiscoveryModel::getKYBList returns
    // copies, so a flag set in one copy is not seen in a list fetched separately; repeated checks
    // have to work on the same records.
    kyb.connectPrimaryPortMessageSent = true;
    qInfo("ConnectPrimary Port  Called for IP - %s", qPrintable(dotted(kyb.ip)));
    link()->sendMessageToManageKYBHDMIPort(int(kyb.ip), PRIMARY_PORT_CONNECT);
    updateKYBState(int(kyb.ip), CONFIG_IN_PROGRESS);
}

void KybConfigurationHandler::ConnectSecondaryPort(KYBData& kyb) {
    // Records the sending but does not test it, so each call sends again, and no state follows the
    // command. Callers decide when it is due.
    kyb.setConnectSecondaryPortMessageSent(true);
    qInfo("Connect Seconday Message Sent To KYB ip[%s]", qPrintable(dotted(kyb.ip)));
    link()->sendMessageToManageKYBHDMIPort(int(kyb.ip), SECONDARY_PORT_CONNECT);
}

void KybConfigurationHandler::DisconnectSecondaryPort(KYBData& kyb) {
    // Needs both port bits (1 + 2 = 3); with only one port connected there is nothing to
    // disconnect here.
    if (kyb.ports != 3 || kyb.disconnectSecondaryPortMessageSent) return;
    kyb.disconnectSecondaryPortMessageSent = true;
    qInfo("DisconnectSecondaryPort Port  Called for IP - %s", qPrintable(dotted(kyb.ip)));
    link()->sendMessageToManageKYBHDMIPort(int(kyb.ip), SECONDARY_PORT_DISCONNECT);
    updateKYBState(int(kyb.ip), CONFIG_IN_PROGRESS);
}

void KybConfigurationHandler::SendPersistentEnableMessage(KYBData& kyb) {
    // Mode 3 means emulation is already on, so no command is needed and the flag stays clear.
    if (kyb.displayMode == 3 || kyb.persistentEnableMessageSent) return;
    kyb.persistentEnableMessageSent = true;
    qInfo("PersistentEnableMode  Called for IP - %s", qPrintable(dotted(kyb.ip)));
    link()->sendMessageToManageKYBHDMIPort(int(kyb.ip), PERSISTENT_DISPLAY_ON);
    updateKYBState(int(kyb.ip), PERSISTENT_MODE_ENABLE);
}

void KybConfigurationHandler::SendPersistentDisableMessage(KYBData& kyb) {
    // The mirror of the enabling step, with a flag of its own, so having sent one does not block
    // the other.
    if (kyb.displayMode != 3 || kyb.persistentDisableMessageSent) return;
    kyb.persistentDisableMessageSent = true;
    qInfo("Persistent Disable Mode  Called for IP - %s", qPrintable(dotted(kyb.ip)));
    link()->sendMessageToManageKYBHDMIPort(int(kyb.ip), PERSISTENT_DISPLAY_OFF);
    updateKYBState(int(kyb.ip), PERSISTENT_MODE_DISABLE);
}

// Takes a copy and sets no flag, so it sends on every call.
void KybConfigurationHandler::DisplayErrorMessage(KYBData kyb) {
    qInfo("Display SameKYBSecondartPortConnect Message TESK Korv SUite ip[%s]", qPrintable(dotted(kyb.ip)));
    link()->sendMessageToManageKYBHDMIPort(int(kyb.ip), SECONDARY_PORT_SAME_KYB);
}

void KybConfigurationHandler::UpdateEdid(KYBData& kyb, EdidType type, const QString& displayId) {
    qInfo("EDID Updating ip[%s] EDID[%d][%s]", qPrintable(dotted(kyb.ip)), int(type), qPrintable(displayId));
    // An empty id is logged but not sent, so the device gets no command for this display.
    if (displayId.isEmpty()) return;
    link()->sendMessageToManageEdid(int(kyb.ip), displayId, type);
}

void KybConfigurationHandler::updateKYBState(int ip, QELD_STATE state) {
    qInfo("Setting TESK Korv SUite ip[%s] State[%d]", qPrintable(dotted(uint32_t(ip))), int(state));
    link()->sendMessageToUpdateState(ip, state);
}

void KybConfigurationHandler::compatiblityCheck(int ip, QELD_STATE state) {
    qInfo("Setting TESK Korv SUite ip[%s] State[%d]", qPrintable(dotted(uint32_t(ip))), int(state));
    // Logs the same text as updateKYBState but sends a different command, so the log alone does
    // not tell the two apart.
    link()->sendMessageToCheckCompatiblity(ip, state);
}

void KybConfigurationHandler::UpdateKybPairTableMessage(int ip, const QList<PairedInfoStruct>& pairs) {
    qInfo("Setting TESK Korv SUite IkybpairedInfo for IP [%s] , paired info size [%d]",
          qPrintable(dotted(uint32_t(ip))), int(pairs.size()));
    link()->SendKybPairTableMessageToService(ip, pairs);
}
