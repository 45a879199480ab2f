// Which WMI methods the desktop application may have the service run. Any
// local process can send the loopback commands, so only the methods the
// desktop itself sends and decodes get through: not 506 (it changes the
// firmware's display mode, restarts the machine and latches the queue) nor
// 604.
#pragma once

namespace WmiC {

// The WMI command: the HDMI and CEC methods, 505 and 601.
bool desktopMayCall(int methodId);
// The LED command: the LED write only.
bool desktopMayCallLed(int methodId);

}  // namespace WmiC
