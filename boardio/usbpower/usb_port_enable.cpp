#include "usb_port_enable.h"

namespace boardio {

// Temporary: answers "cannot be read" until the firmware-setup bridge lands.
int readUsbPortEnable(const std::string&, bool*) { return 0; }

}  // namespace boardio
