/*
 * Emulates port and physical-memory access on small text files: a register is one file in the
 * board's state directory, named by its address and holding a hex number. The access methods go
 * through load and store, ask chipset for reset values, refusals and side effects, and log what
 * happened. The object holds only a board reference, so register values outlast it.
 */
#include "hw_registers.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "devices/chipset.h"

namespace emu {
namespace {
std::string hex(uint64_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(v));
    return b;
}
}  // namespace

// A missing, empty or unparsable file gives the fallback, so a register that was never written
// reads as its reset value.
uint64_t HwRegisters::load(const std::string& key, uint64_t fallback) const {
    std::ifstream in(board_.stateDir() + "/state/" + key);
    unsigned long long v = 0;
    if (in >> std::hex >> v) return v;
    return fallback;
}

void HwRegisters::store(const std::string& key, uint64_t value) const {
    std::ofstream(board_.stateDir() + "/state/" + key) << std::hex << value << "\n";
}

int HwRegisters::ioperm(unsigned long from, unsigned long num, int turnOn) {
    // Logged ahead of the check, so a refused request leaves an event too.
    board_.recordEvent("ioperm " + hex(from) + " " + std::to_string(num) + " " + std::to_string(turnOn));
    if (chipset::portAccessDenied(board_)) {
        errno = EPERM;
        return -1;
    }
    return 0;
}

uint8_t HwRegisters::inb(uint16_t port) {
    auto v = static_cast<uint8_t>(load("port-" + hex(port), chipset::portResetValue(port)));
    board_.recordEvent("inb " + hex(port) + " " + hex(v));
    return v;
}

void HwRegisters::outb(uint8_t value, uint16_t port) {
    store("port-" + hex(port), value);
    board_.recordEvent("outb " + hex(port) + " " + hex(value));
}

int HwRegisters::physRead32(uint64_t address, uint32_t* value) {
    // A refusal leaves *value untouched and logs nothing.
    if (chipset::physicalMemoryDenied(board_)) return -1;
    *value = static_cast<uint32_t>(load("phys-" + hex(address), chipset::physResetValue(address)));
    board_.recordEvent("phys-read " + hex(address) + " " + hex(*value));
    // The caller gets the value from before the chipset reacts to the read; a changed one is
    // stored for later reads.
    uint32_t after = chipset::afterPhysRead(board_, address, *value);
    if (after != *value) store("phys-" + hex(address), after);
    return 0;
}

int HwRegisters::physWrite32(uint64_t address, uint32_t value) {
    if (chipset::physicalMemoryDenied(board_)) return -1;
    // Runs before store, so the state still holds the old value while the chipset reacts.
    chipset::onPhysWrite(board_, address, value);
    store("phys-" + hex(address), value);
    board_.recordEvent("phys-write " + hex(address) + " " + hex(value));
    return 0;
}

}  // namespace emu
