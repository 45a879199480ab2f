/*
 * Locates the driver's folder and reads or writes one switch attribute in it. Callers run
 * findSwitchDir first and pass the folder it filled in to the other calls.
 */
#include "usb_switch_node.h"

#include <cstdlib>
#include <cstring>

#include "core/sysfs_helpers.h"

namespace boardio::usbnode {

int findSwitchDir(char (&dir)[kDirSize]) {
    return findNodeByPattern("/sys/kernel", "oem_gpio_usb_power", dir, kDirSize);
}

std::string attributeName(int switchNr) { return "usb_power_switch" + std::to_string(switchNr); }

int writeSwitch(const char* dir, int switchNr, bool on) {
    return sysfs_write_attr(dir, attributeName(switchNr).c_str(), on ? 1 : 0);
}

// Only text exactly equal to "1" counts as powered. The returned text is heap memory that must be
// freed here.
int readSwitch(const char* dir, int switchNr) {
    char* text = sysfs_read_attr(dir, attributeName(switchNr).c_str());
    if (!text) return -1;
    bool on = std::strcmp(text, "1") == 0;
    std::free(text);
    return on ? 1 : 0;
}

}  // namespace boardio::usbnode
