#include "fan_profiles.h"

#include "emu/fan_attributes.h"
#include "emu/fwsetup.h"
#include "emu/profiles.h"

namespace emu {
namespace {

void firmwareWithFanInterface(const Board& board) {
    board.mkdirs("/usr/lib/Brivanta");
    board.mkdirs("/var/log/brivanta");
    board.writeFile("/dev/wmi_hdmi_device", "", 0600);
    fwsetup::addBoardOptions(board);
    fwsetup::addFanOptions(board);
}

}  // namespace

void fanEcBoard(const Board& board) {
    firmwareWithFanInterface(board);
    std::string hw = addHwmon(board, "/sys/devices/platform/it5125-ec", 1, "it5125");
    board.writeFile(hw + "/temp1_input", "40000\n");
    addEcFanAttributes(board, hw);
}

void fanSioBoard(const Board& board) {
    firmwareWithFanInterface(board);
    board.writeFile(std::string(kFanSioDeviceDir) + "/temp1_input", "40000\n");
    addSioFanAttributes(board, kFanSioDeviceDir);
}

}  // namespace emu
