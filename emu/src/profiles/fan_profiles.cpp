/*
 * Assembles the two fan boards from shared pieces: base layout, sensor device, fan attributes in
 * that device's hwmon directory, then the firmware side. Both end with the same firmware step, so
 * they differ only in the sensor hardware.
 */
#include "fan_profiles.h"

#include "emu/fan_attributes.h"
#include "emu/fwsetup.h"
#include "emu/sensor_boards.h"
#include "emu/wmi_device.h"

namespace emu {
namespace {

void firmwareWithFanInterface(const Board& board) {
    wmi::addDevice(board);
    fwsetup::addBoardOptions(board);
    fwsetup::addFanOptions(board);
}

void fanEcBoard(const Board& board) {
    boards::addBaseLayout(board);
    // Comes before the fan attributes, which need its directory and leave the fan inputs it wrote
    // alone.
    std::string hw = boards::addEcHwmon(board, 1);
    addEcFanAttributes(board, hw);
    firmwareWithFanInterface(board);
}

void fanSioBoard(const Board& board) {
    boards::addBaseLayout(board);
    boards::addPchThermal(board);
    addSioFanAttributes(board, boards::addSioDevice(board));
    firmwareWithFanInterface(board);
}

}  // namespace

std::vector<Profile> fanBoardProfiles() {
    return {
        {"fan-ec", "EC type 1 board whose fans the embedded controller drives; firmware with a fan interface",
         fanEcBoard},
        {"fan-sio", "Super I/O board whose fans the NCT61x6 chip drives; firmware with a fan interface", fanSioBoard},
    };
}

}  // namespace emu
