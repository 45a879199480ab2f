// Embedded-controller board pieces: the controller's hwmon device.
#include <string>

#include "emu/sensor_boards.h"

namespace emu::boards {

// The type decides only whether there are fan inputs. The returned hwmon directory lets callers
// add more attributes, as fanEcBoard does.
std::string addEcHwmon(const Board& board, int ecType, int hwmonIndex) {
    std::string hw = addHwmon(board, kEcDevice, hwmonIndex, kEcHwmonName);
    board.writeFile(std::string(kEcDevice) + "/modalias", "platform:it5125_hwmon\n");
    for (int n = 1; n <= 8; ++n)
        board.writeFile(hw + "/temp" + std::to_string(n) + "_input", std::to_string(ecTempValue(n)) + "\n");
    // Type 6 gets no fan files, just the eight temperatures and five voltages.
    if (ecType != 6) {
        for (int n = 1; n <= 5; ++n)
            board.writeFile(hw + "/fan" + std::to_string(n) + "_input", std::to_string(ecFanValue(n)) + "\n");
    }
    // hwmon numbers voltages from 0, but temperatures and fans from 1.
    for (int n = 0; n <= 4; ++n)
        board.writeFile(hw + "/in" + std::to_string(n) + "_input", std::to_string(ecVoltValue(n)) + "\n");
    return hw;
}

}  // namespace emu::boards
