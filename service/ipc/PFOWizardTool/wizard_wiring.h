// The wizard link's share of the service's wiring.
#pragma once

namespace ipc {

class ConfigToolSocket;
class IPCSocketSender;
class IPCMessageReceiver;

// The wizard's relays to the desktop; on every board.
void connectWizardRelays(IPCMessageReceiver& receiver, IPCSocketSender& sender);
// Socket to receiver and the answers back; only where the link exists.
void connectWizardSocket(ConfigToolSocket& socket, IPCMessageReceiver& receiver);

}  // namespace ipc
