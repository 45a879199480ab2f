/*
 * Lays out emulated sysfs nodes: attribute files go under /sys/devices or /sys/kernel, and GPIO
 * chips and watchdogs also get a /sys/class link to their node.
 */
#include "model_devices.h"

#include "emu/profiles.h"

namespace emu_models {

void addGpioChip(const emu::Board& board, const std::string& chip, int base, int ngpio) {
    std::string node = "/sys/devices/platform/" + chip + "/gpio/gpiochip" + std::to_string(base);
    board.writeFile(node + "/base", std::to_string(base) + "\n");
    board.writeFile(node + "/ngpio", std::to_string(ngpio) + "\n");
    board.writeFile(node + "/label", chip + "\n");
    // Both files belong to the whole class, not to one chip, so a second chip writes them again;
    // mode 0200 makes them write-only.
    board.writeFile("/sys/class/gpio/export", "", 0200);
    board.writeFile("/sys/class/gpio/unexport", "", 0200);
    board.symlink(node, "/sys/class/gpio/gpiochip" + std::to_string(base));
}

void addWatchdog(const emu::Board& board, int index, const std::string& identity) {
    std::string name = "watchdog" + std::to_string(index);
    std::string node = "/sys/devices/virtual/watchdog/" + name;
    board.writeFile(node + "/identity", identity + "\n");
    board.writeFile(node + "/timeout", "60\n");
    board.symlink(node, "/sys/class/watchdog/" + name);
}

// A count of 5 creates switches 0 to 4, each reading 1; zero creates none.
void addUsbPowerSwitches(const emu::Board& board, int count) {
    for (int i = 0; i < count; ++i)
        board.writeFile("/sys/kernel/oem_gpio_usb_power/usb_power_switch" + std::to_string(i), "1\n");
}

}  // namespace emu_models
