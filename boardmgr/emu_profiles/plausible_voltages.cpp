#include "plausible_voltages.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "models/hw_tables.h"

namespace emu_models {
namespace {

// A little off each nominal value, as a real rail reads.
double nominalVolts(int voltageId) {
    switch (voltageId) {
        case 1: return 1.05;   // CPU core
        case 2: return 5.04;   // +5 V
        case 3: return 12.10;  // +12 V
        case 4: return 3.31;   // +3.3 V
        case 5: return 5.02;   // +5 V standby
        case 6: return 1.50;   // system current (reported as a voltage)
        case 7: return 12.05;  // DC input
        case 8: return 1.05;   // VTT
        case 9: return 2.51;   // +2.5 V
        case 10: return 3.02;  // RTC battery
        case 11: return 1.21;  // +1.2 V
        case 12: return 3.30;  // +3.3 V standby
        default: return 0;
    }
}

// The Super I/O input each voltage id is read from (the board's wiring).
int sioInput(int voltageId) {
    static const int inputs[] = {-1, 0, 4, 5, 3, 1, 4, 5, 9, -1, 8, 1, 7};
    return voltageId >= 1 && voltageId <= 12 ? inputs[voltageId] : -1;
}

// The embedded controller's input of a rail, by EC type 1..6 (-1: none).
int ecInput(int voltageId, int ecType) {
    static const int inputs[5][6] = {
        {0, -1, -1, -1, 1, 0},  // 1 CPU core
        {3, -1, -1, -1, 3, 2},  // 2 +5 V
        {4, -1, -1, -1, 4, 3},  // 3 +12 V
        {2, -1, -1, -1, 2, 1},  // 4 +3.3 V
        {1, 0, 0, 0, -1, -1},   // 10 RTC battery
    };
    const int row = voltageId == 10 ? 4 : (voltageId >= 1 && voltageId <= 4 ? voltageId - 1 : -1);
    if (row < 0 || ecType < 1 || ecType > 6) return -1;
    return inputs[row][ecType - 1];
}

// What the Super I/O back-end multiplies a reading by.
double dividerScale(uint32_t r1, uint32_t r2) {
    if (r1 == 0) return 1;
    if (r2 == 0) return r1;
    return double(r1 + r2) / r2;
}

void writeMillivolts(const emu::Board& board, const std::string& folder, int input, double volts) {
    board.writeFile(folder + "/in" + std::to_string(input) + "_input",
                    std::to_string(std::lround(volts * 1000)) + "\n");
}

}  // namespace

void writePlausibleVoltages(const emu::Board& board, const models::ModelRow& row, const std::string& sioFolder,
                            const std::string& ecFolder) {
    const bool sio = !sioFolder.empty();
    const bool ec = !ecFolder.empty();
    std::set<int> sioDone, ecDone;  // an input read under two ids keeps its first rail
    for (int id = 1; id <= 15; ++id) {
        uint32_t r1 = 0, r2 = 0;
        if (models::voltageResistor(row.model, id, &r1, &r2) != 1 || nominalVolts(id) == 0) continue;
        // Model 25 reads its DC input through the standby rail's input.
        const int sioId = (row.model == 25 && id == 7) ? 5 : id;
        if (sio && sioInput(sioId) >= 0 && sioDone.insert(sioInput(sioId)).second)
            writeMillivolts(board, sioFolder, sioInput(sioId), nominalVolts(id) / dividerScale(r1, r2));
        if (ec && ecInput(id, row.ecType) >= 0 && ecDone.insert(ecInput(id, row.ecType)).second)
            writeMillivolts(board, ecFolder, ecInput(id, row.ecType), nominalVolts(id));
    }
}

}  // namespace emu_models
