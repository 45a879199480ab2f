// The GPIO directions and levels of lines 0..7 kept in the firmware's
// variable "GpioExpansion" for the firmware to apply at power-on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "efi/efi_vars.h"

namespace boardio {

inline constexpr const char* kGpioExpansionGuid = "021DB5B0-23D8-4B41-9BCA-6F0A2A412FFF";
inline constexpr const char* kGpioExpansionName = "GpioExpansion";

// The variable as efivarfs shows it: attribute word, then 256 data bytes.
struct GpioExpandImage {
    uint32_t attributes;
    uint32_t header;
    uint8_t kind;
    uint8_t reserved1[11];
    uint8_t direction[8];  // 1 input, 0 output, by line
    uint8_t level[8];      // 1 high, 0 low, by line
    uint8_t reserved2[224];
};
static_assert(sizeof(GpioExpandImage) == 260);
static_assert(offsetof(GpioExpandImage, direction) == 20 && offsetof(GpioExpandImage, level) == 28);

extern GpioExpandImage GpioExpandControl;
// False for the rest of the process once the variable could not be read.
extern bool isNvramSupport;

// 1 when exactly 260 bytes were read into GpioExpandControl.
int ReadEfi(EfiVars& vars);
// Puts bits 0..7 of the masks into the image and writes it whole; 1 or 0.
int WriteEfi(EfiVars& vars, int directions, int levels);
// Read-modify-write of the variable; 1 stored, 0 not.
int NvramSetGpioData(int directions, int levels);

}  // namespace boardio
