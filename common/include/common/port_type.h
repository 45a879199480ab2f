// HDMI port operations: what the wizard asks the port manager to watch or
// change, and the results the service reports to the desktop application.
#pragma once

#include <cstdint>

enum PortType : int32_t {
    PRIMARY_PORT_CONNECT = 0,       // watch until HDMI port 1 is connected
    SECONDARY_PORT_CONNECT = 1,     // watch until HDMI port 2 is connected
    SECONDARY_PORT_DISCONNECT = 2,  // watch until HDMI port 2 is disconnected
    PERSISTENT_DISPLAY_OFF = 3,     // switch persistent display mode off
    PERSISTENT_DISPLAY_ON = 4,      // switch persistent display mode on
    SECONDARY_PORT_SAME_KYB = 5,    // notice: port 2 of this same device got connected
    PORT_OPERATION_COMPLETE = 6,    // the requested operation is done
};
