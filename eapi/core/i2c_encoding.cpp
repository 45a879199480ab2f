#include "i2c_encoding.h"

namespace eapi {

std::optional<unsigned int> sevenBitAddress(uint32_t encoded) {
    if (encoded > 0xFF) return std::nullopt;
    return encoded >> 1;
}

std::optional<std::vector<uint8_t>> commandBytes(uint32_t command) {
    if (command <= 0xFF) return std::vector<uint8_t>{static_cast<uint8_t>(command)};
    if (command & 0x80000000u)
        return std::vector<uint8_t>{static_cast<uint8_t>((command >> 8) & 0xFF), static_cast<uint8_t>(command & 0xFF)};
    return std::nullopt;
}

I2cAccess readAccess(const std::vector<uint8_t>& command, uint32_t byteCount) {
    const auto n = static_cast<unsigned int>(command.size());
    return I2cAccess{command, n + 1, n, byteCount + 1};
}

I2cAccess writeAccess(const std::vector<uint8_t>& command, const uint8_t* data, uint32_t byteCount) {
    I2cAccess access{command, 0, static_cast<unsigned int>(command.size()), 0};
    if (byteCount > 0) access.write.insert(access.write.end(), data, data + byteCount);
    access.writeCount = static_cast<unsigned int>(access.write.size()) + 1;
    return access;
}

}  // namespace eapi
