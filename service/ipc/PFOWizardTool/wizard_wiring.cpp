/*
 * Joins the wizard's receiver to the wizard socket, for commands and answers, and to the loopback
 * sender, for relays to the desktop. Every connection is direct, so a command is parsed, answered
 * and relayed inside the socket's own signal, on the thread that raised it.
 */
#include "wizard_wiring.h"

#include "ConfigToolSocket.h"
#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"

namespace ipc {

void connectWizardRelays(IPCMessageReceiver& receiver, IPCSocketSender& sender) {
    using R = IPCMessageReceiver;
    // Raised on the wizard-link thread: sent there, under the loopback
    // socket's send lock.
    for (auto signal : {&R::SendPortConnectivity, &R::signalSetPairedInfoToApplication,
                        &R::signalCompatiblityToApplication})
        QObject::connect(&receiver, signal, &sender, &IPCSocketSender::sendDataResponse, Qt::DirectConnection);
}

void connectWizardSocket(ConfigToolSocket& socket, IPCMessageReceiver& receiver) {
    QObject::connect(&socket, &ConfigToolSocket::notifyMessageReceived, &receiver,
                     &IPCMessageReceiver::parseConfigToolMessage, Qt::DirectConnection);
    // A queued connection would break the answers that point at a handler's local or at the
    // command's payload.
    QObject::connect(&receiver, &IPCMessageReceiver::sendAckToConfigTool, &socket,
                     &ConfigToolSocket::sendDataToSocket, Qt::DirectConnection);
    QObject::connect(&receiver, &IPCMessageReceiver::sendAckMessageToConfigTool, &socket,
                     &ConfigToolSocket::sendDataToSocket, Qt::DirectConnection);
}

}  // namespace ipc
