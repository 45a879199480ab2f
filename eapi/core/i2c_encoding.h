// I2C in the standard's encodings against libboardlink's transfer: the
// address shifted left by one, the command as one byte or (top bit set) two,
// and counts that carry one extra (n + 1 moves n bytes).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace eapi {

inline constexpr uint32_t kMaxI2cBus = 65535;
// What a bus reports as its largest block; longer transfers are refused.
inline constexpr uint32_t kMaxI2cBlock = 512;

// The 7-bit address of an encoded one (its low bit, read/write, ignored);
// nullopt above 0xFF.
std::optional<unsigned int> sevenBitAddress(uint32_t encoded);
// The command bytes, high byte first; nullopt for a value above 0xFF
// without the top bit.
std::optional<std::vector<uint8_t>> commandBytes(uint32_t command);

// One call of _I2CAccess: the write buffer (command, then data, then the
// zero byte that the count's extra one stands for) and the counts as it
// takes them.
struct I2cAccess {
    std::vector<uint8_t> write;
    unsigned int writeCount;
    unsigned int commandCount;
    unsigned int readCount;

    bool operator==(const I2cAccess&) const = default;
};
I2cAccess readAccess(const std::vector<uint8_t>& command, uint32_t byteCount);
I2cAccess writeAccess(const std::vector<uint8_t>& command, const uint8_t* data, uint32_t byteCount);

}  // namespace eapi
