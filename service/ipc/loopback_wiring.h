// The loopback link's share of the service's wiring: socket to receiver,
// receiver's replies and notices to the sender, sender to socket.
#pragma once

namespace WatchDogTimer {
class WatchDogTimerController;
}
namespace WmiC {
class WmiController;
}

namespace ipc {

class UDPSocket;
class IPCSocketSender;
class IPCMessageReceiver;

void connectLoopbackLink(UDPSocket& socket, IPCSocketSender& sender, IPCMessageReceiver& receiver);
// Only where the service keeps the watchdog.
void connectWatchdogKeeper(IPCMessageReceiver& receiver, WatchDogTimer::WatchDogTimerController& keeper);
void connectWmiController(IPCMessageReceiver& receiver, WmiC::WmiController& wmi);

}  // namespace ipc
