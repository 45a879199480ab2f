#pragma once

#include <cstdint>
#include <string>

#include "emu/board.h"

namespace emu {

// The board's x86 I/O ports and physical-memory registers: values are kept
// in "<tree>/.emu/state" and every access is logged as an event
// ("outb 0x43 0xb6", "inb 0x61 0x20", "phys-write 0xfe000000 0x1").
class HwRegisters {
public:
    explicit HwRegisters(const Board& board) : board_(board) {}
    int ioperm(unsigned long from, unsigned long num, int turnOn);
    uint8_t inb(uint16_t port);
    void outb(uint8_t value, uint16_t port);
    int physRead32(uint64_t address, uint32_t* value);
    int physWrite32(uint64_t address, uint32_t value);

private:
    uint64_t load(const std::string& key, uint64_t fallback) const;
    void store(const std::string& key, uint64_t value) const;
    const Board& board_;
};

}  // namespace emu
