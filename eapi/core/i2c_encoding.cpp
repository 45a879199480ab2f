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

namespace {

// libboardlink carries as many write-buffer bytes as the count says, the
// extra one included: the buffer ends in a zero byte nobody sends.
I2cAccess withCounts(std::vector<uint8_t> write, unsigned int commandCount, unsigned int readCount) {
    const auto writeCount = static_cast<unsigned int>(write.size()) + 1;
    write.push_back(0);
    return I2cAccess{std::move(write), writeCount, commandCount, readCount};
}

}  // namespace

I2cAccess readAccess(const std::vector<uint8_t>& command, uint32_t byteCount) {
    return withCounts(command, static_cast<unsigned int>(command.size()), byteCount + 1);
}

I2cAccess writeAccess(const std::vector<uint8_t>& command, const uint8_t* data, uint32_t byteCount) {
    std::vector<uint8_t> write = command;
    if (byteCount > 0) write.insert(write.end(), data, data + byteCount);
    return withCounts(std::move(write), static_cast<unsigned int>(command.size()), 0);
}

}  // namespace eapi
