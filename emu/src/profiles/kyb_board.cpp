// The Kyb mini PC's controller hwmon: inputs at no fixed number, each with a
// label file naming its sensor.
#include <string>

#include "emu/sensor_boards.h"

namespace emu::boards {

std::string addKybHwmon(const Board& board, const std::vector<KybInput>& inputs, int hwmonIndex) {
    std::string hw = addHwmon(board, kKybDevice, hwmonIndex, "qeld_hwmon");
    board.writeFile(std::string(kKybDevice) + "/modalias", "platform:qeld_hwmon\n");
    for (const auto& in : inputs) {
        std::string base = hw + "/" + in.kind + std::to_string(in.number);
        board.writeFile(base + "_label", in.label);
        board.writeFile(base + "_input", in.value);
    }
    return hw;
}

std::vector<KybInput> kybMiniPcInputs() {
    return {
        {"temp", 1, "CPU Package\n", "48000\n"},
        {"temp", 2, "PCH\n", "52000\n"},
        {"temp", 3, "Internal Ambient\n", "36000\n"},
        {"temp", 4, "CPU Voltage Regulator\n", "41000\n"},
        {"temp", 5, "Motherboard Ambient (Memory)\n", "38000\n"},
        // No discrete GPU fitted: the controller reports 255 degrees.
        {"temp", 6, "dGPU\n", "255000\n"},
        {"fan", 1, "CPU FAN\n", "2400\n"},
        {"fan", 2, "System FAN1\n", "1800\n"},
        {"in", 0, "Processor Input Voltage\n", "1800\n"},
        {"in", 1, "5V Main Power Voltage\n", "5020\n"},
        {"in", 2, "3.3V Main Power Voltage\n", "3310\n"},
        {"in", 3, "DC Input Voltage\n", "19100\n"},
        {"in", 4, "3.3V StandBy Voltage\n", "3300\n"},
    };
}

}  // namespace emu::boards
