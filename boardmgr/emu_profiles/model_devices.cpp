#include "model_devices.h"

#include "emu/profiles.h"

namespace emu_models {

void addSioSensors(const emu::Board& board, int hwmonIndex) {
    // The Super I/O driver keeps its inputs in the platform device itself.
    const std::string dev = "/sys/devices/platform/nct6116d.656";
    board.writeFile(dev + "/name", "nct6116\n");
    board.writeFile(dev + "/temp18_input", "38000\n");
    board.writeFile(dev + "/temp19_input", "47000\n");
    board.writeFile(dev + "/fan1_input", "2150\n");
    board.writeFile(dev + "/fan2_input", "3020\n");
    const char* volts[] = {"1050", "2040", "0", "3310", "1010", "1002", "0", "3320", "3050", "1100"};
    for (int i = 0; i < 10; ++i)
        board.writeFile(dev + "/in" + std::to_string(i) + "_input", std::string(volts[i]) + "\n");
    board.symlink(dev, "/sys/class/hwmon/hwmon" + std::to_string(hwmonIndex));
}

void addEcSensors(const emu::Board& board, int hwmonIndex) {
    std::string hw = emu::addHwmon(board, "/sys/devices/platform/it5125", hwmonIndex, "it5125");
    for (int i = 1; i <= 8; ++i)
        board.writeFile(hw + "/temp" + std::to_string(i) + "_input", std::to_string(35000 + i * 1000) + "\n");
    for (int i = 1; i <= 5; ++i)
        board.writeFile(hw + "/fan" + std::to_string(i) + "_input", std::to_string(1800 + i * 100) + "\n");
    const char* volts[] = {"3020", "1050", "3300", "5020", "12100"};
    for (int i = 0; i < 5; ++i)
        board.writeFile(hw + "/in" + std::to_string(i) + "_input", std::string(volts[i]) + "\n");
}

void addKybEcSensors(const emu::Board& board, int hwmonIndex) {
    std::string hw = emu::addHwmon(board, "/sys/devices/platform/qeld_hwmon", hwmonIndex, "qeld_hwmon");
    struct Input {
        const char* kind;
        int n;
        const char* label;
        const char* value;
    };
    const Input inputs[] = {
        {"temp", 1, "CPU Package", "52000"},       {"temp", 2, "PCH", "48000"},
        {"temp", 3, "Baseboard Ambient", "36000"}, {"fan", 1, "CPU FAN", "2400"},
        {"fan", 2, "System FAN1", "1900"},         {"in", 0, "VIN", "19050"},
    };
    for (const auto& in : inputs) {
        std::string base = hw + "/" + in.kind + std::to_string(in.n);
        board.writeFile(base + "_label", std::string(in.label) + "\n");
        board.writeFile(base + "_input", std::string(in.value) + "\n");
    }
}

void addGpioChip(const emu::Board& board, const std::string& chip, int base, int ngpio) {
    std::string node = "/sys/devices/platform/" + chip + "/gpio/gpiochip" + std::to_string(base);
    board.writeFile(node + "/base", std::to_string(base) + "\n");
    board.writeFile(node + "/ngpio", std::to_string(ngpio) + "\n");
    board.writeFile(node + "/label", chip + "\n");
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

void addUsbPowerSwitches(const emu::Board& board, int count) {
    for (int i = 0; i < count; ++i)
        board.writeFile("/sys/kernel/oem_gpio_usb_power/usb_power_switch" + std::to_string(i), "1\n");
}

void addWmiDevice(const emu::Board& board) { board.writeFile("/dev/wmi_hdmi_device", ""); }

}  // namespace emu_models
