// Super I/O board pieces: the chip's platform device and the chipset
// thermal sensor.
#include <string>

#include "emu/sensor_boards.h"

namespace emu::boards {

void addBaseLayout(const Board& board) {
    board.mkdirs("/sys/class/hwmon");
    board.mkdirs("/usr/lib/Brivanta");
    board.mkdirs("/var/log/brivanta");
    // Every real board has the ACPI thermal zone's hwmon first.
    std::string acpi = addHwmon(board, "/sys/devices/virtual/thermal/thermal_zone0", 0, "acpitz");
    board.writeFile("/sys/devices/virtual/thermal/thermal_zone0/type", "acpitz\n");
    board.writeFile(acpi + "/temp1_input", "27800\n");
}

std::string addSioDevice(const Board& board, int hwmonIndex) {
    const std::string dev = kSioDevice;
    board.writeFile(dev + "/name", "nct61x6\n");
    board.writeFile(dev + "/modalias", "platform:nct61x6\n");
    for (int n : {18, 19})
        board.writeFile(dev + "/temp" + std::to_string(n) + "_input", std::to_string(sioTempValue(n)) + "\n");
    for (int n = 1; n <= 6; ++n)
        board.writeFile(dev + "/fan" + std::to_string(n) + "_input", std::to_string(sioFanValue(n)) + "\n");
    for (int n = 0; n <= 9; ++n)
        board.writeFile(dev + "/in" + std::to_string(n) + "_input", std::to_string(sioVoltValue(n)) + "\n");
    // The class entry of an old-style hwmon driver: a child with only a name.
    addHwmon(board, dev, hwmonIndex, "nct61x6");
    return dev;
}

std::string addPchThermal(const Board& board, int hwmonIndex) {
    const std::string zone = "/sys/devices/virtual/thermal/thermal_zone" + std::to_string(hwmonIndex);
    board.writeFile(zone + "/type", std::string(kPchThermalName) + "\n");
    std::string hw = addHwmon(board, zone, hwmonIndex, kPchThermalName);
    board.writeFile(hw + "/temp1_input", std::to_string(pchTempValue()) + "\n");
    return hw;
}

}  // namespace emu::boards
