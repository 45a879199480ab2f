// The sensor board profiles.
#include <string>

#include "emu/dp_aux.h"
#include "emu/i2c_bus.h"
#include "emu/sensor_boards.h"

namespace emu::boards {
namespace {

void sioBoard(const Board& board) {
    addBaseLayout(board);
    addPchThermal(board);
    addSioDevice(board);
}

void ecBoard(const Board& board, int ecType) {
    addBaseLayout(board);
    addEcHwmon(board, ecType);
}

void mixedBoard(const Board& board) {
    addBaseLayout(board);
    addSioDevice(board);
    addEcHwmon(board, 3);
    writeModelConfig(board, mixedBoardModelConfig());
}

// The buses of a mini PC: the chipset SMBus (no plain I2C) with the memory
// module's SPD EEPROM bound to its driver and a free sensor, and a
// DesignWare I2C controller with an EEPROM (16-bit addresses) and an
// expander.
void miniPcI2c(const Board& board) {
    i2c::addAdapter(board, 0, i2c::kSmbusOnlyAdapter, "SMBus I801 adapter at efa0");
    i2c::addDevice(board, 0, 0x50, 1, {0x23, 0x11, 0x0c});
    i2c::setKernelDriver(board, 0, 0x50, "ee1004");
    i2c::addDevice(board, 0, 0x2e, 1, {0x5a, 0x00, 0x41});
    i2c::addAdapter(board, 1, i2c::kPlainAdapter, "Synopsys DesignWare I2C adapter");
    i2c::addDevice(board, 1, 0x50, 2, {'K', 'y', 'b'});
    i2c::addDevice(board, 1, 0x20, 1);
}

void kybBoard(const Board& board) {
    addBaseLayout(board);
    addKybHwmon(board, kybMiniPcInputs());
    miniPcI2c(board);
    dpaux::addNode(board, 0);
    dpaux::setByte(board, 0, 0x0720, 0xa0);
    dpaux::setByte(board, 0, 0x0722, 0x80);
    dpaux::addNode(board, 1);
}

}  // namespace

std::vector<Profile> sensorBoardProfiles() {
    std::vector<Profile> out = {
        {"sio", "Super I/O board: NCT61x6 sensors and the chipset thermal sensor", sioBoard},
    };
    for (int t = 1; t <= 6; ++t) {
        out.push_back({"ec" + std::to_string(t), "embedded-controller board, EC type " + std::to_string(t),
                       [t](const Board& b) { ecBoard(b, t); }});
    }
    out.push_back({"mixed", "mixed board: Super I/O and EC type 3 routed by modelConfig.xml", mixedBoard});
    out.push_back(
        {"kyb", "Kyb mini PC: labelled controller sensors, two I2C buses, two DisplayPort AUX nodes", kybBoard});
    return out;
}

}  // namespace emu::boards
