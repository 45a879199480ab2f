// The tree-side state of the emulated I2C buses (see emu/i2c_bus.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::i2c::detail {

std::string busDir(const Board& board, int bus);
bool busExists(const Board& board, int bus);
unsigned long funcs(const Board& board, int bus);

// A register-file device on a bus.
class Device {
public:
    static std::optional<Device> find(const Board& board, int bus, unsigned address);
    bool ownedByDriver() const;
    // Wire-level transfers: a write sets the pointer and stores data, a read
    // returns data from the pointer on.
    void write(const uint8_t* bytes, size_t count) const;
    void read(uint8_t* bytes, size_t count) const;

    size_t size() const;
    unsigned pointer() const;
    void setPointer(unsigned p) const;
    std::vector<uint8_t> load(unsigned from, size_t count) const;
    void store(unsigned from, const std::vector<uint8_t>& bytes) const;

private:
    explicit Device(std::string dir) : dir_(std::move(dir)) {}
    int registerBytes() const;
    std::string dir_;
};

void appendLog(const Board& board, int bus, const std::string& line);

}  // namespace emu::i2c::detail
