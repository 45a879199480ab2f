// Register behaviour behind HwRegisters (see emu/chipset.h).
#pragma once

#include <cstdint>

#include "emu/board.h"

namespace emu::chipset {

uint8_t portResetValue(uint16_t port);
uint32_t physResetValue(uint64_t address);
bool portAccessDenied(const Board& board);
bool physicalMemoryDenied(const Board& board);
// The value the register holds after a read that returned `value`.
uint32_t afterPhysRead(const Board& board, uint64_t address, uint32_t value);
void onPhysWrite(const Board& board, uint64_t address, uint32_t value);

}  // namespace emu::chipset
