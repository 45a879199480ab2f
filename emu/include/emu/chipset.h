// The board's x86 ports and chipset registers as the emulated board keeps
// them (every access is an event: "ioperm 0x42 2 1", "outb 0x43 0xb6",
// "inb 0x61 0x30", "phys-read 0x9ff06a033c 0x0", "phys-write ...").
//
// Port 0x61 (system control port B) reads with its spare bits set (0x30)
// until written. The buzzer's PWM control register clears its
// software-update bit (bit 30) after a few reads, as the chipset does once it
// has taken the new setting; the pad-mode register starts with other pad
// settings in its bits outside the mode field.
#pragma once

#include <cstdint>

#include "emu/board.h"

namespace emu {

inline constexpr uint64_t kChipsetPwmControl = 0x9FF06A033CULL;
inline constexpr uint64_t kChipsetBuzzerPadMode = 0x9FF06A0780ULL;
inline constexpr uint32_t kChipsetBuzzerPadModeReset = 0x44000201u;
// Reads of the PWM control register that still show bit 30 after a write with it.
inline constexpr int kPwmUpdateReads = 3;

// Makes ioperm fail with EPERM (as for a process without CAP_SYS_RAWIO).
void denyPortAccess(const Board& board, bool deny);
// Makes physical memory unavailable (as without "/dev/mem").
void denyPhysicalMemory(const Board& board, bool deny);

}  // namespace emu
