// The USB power-switch driver's sysfs folder "oem_gpio_usb_power" (found
// below "/sys/kernel") with one attribute "usb_power_switchN" per switch.
#pragma once

#include <string>

namespace boardio::usbnode {

inline constexpr size_t kDirSize = 100;

// findNodeByPattern's result: 0 and the folder in dir, else 2.
int findSwitchDir(char (&dir)[kDirSize]);

std::string attributeName(int switchNr);

// 0 on success, else the errno of the failed open.
int writeSwitch(const char* dir, int switchNr, bool on);

// 1 powered, 0 not, -1 the attribute cannot be read.
int readSwitch(const char* dir, int switchNr);

}  // namespace boardio::usbnode
