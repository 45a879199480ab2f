// Canned WMI result blocks for the decoder and page tests.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/wmi_blocks.h"

namespace cectest {

// A block with the given bytes at their offsets, zeros elsewhere.
inline wmi_output_t block(std::initializer_list<std::pair<int, unsigned char>> bytes) {
    wmi_output_t b{};
    for (const auto& [offset, value] : bytes) b.out[offset] = value;
    return b;
}

// Writes a display descriptor at `offset` (54, 72, 90 or 108): tag and up to
// 13 bytes of text, copied as given (no line feed added).
inline void descriptor(wmi_output_t& b, int offset, unsigned char tag, const std::string& text) {
    unsigned char* d = b.out + offset;
    std::memset(d, 0, 18);
    d[3] = tag;
    std::memcpy(d + 5, text.data(), text.size() < 13 ? text.size() : 13);
}

// A descriptor at `offset` that is a detailed timing, not a display descriptor.
inline void timing(wmi_output_t& b, int offset) {
    b.out[offset] = 0x02;
    b.out[offset + 1] = 0x3A;
}

}  // namespace cectest
