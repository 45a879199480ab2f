// Argument checks every manager family shares. They run before anything is
// done, so a refused call touches neither the board nor the caller's outputs.
#pragma once

#include <initializer_list>

namespace arg_checks {

// A null among the pointers: the caller's mistake, refused with -1.
template <class... P>
bool anyNull(P*... p) {
    return ((p == nullptr) || ...);
}

// Curve points, fan ids, modes and step counts travel as bytes further down:
// anything from 256 up would be cut to its low eight bits.
inline bool byteValues(std::initializer_list<unsigned int> values) {
    for (unsigned int v : values)
        if (v >= 256) return false;
    return true;
}
inline bool byteValues(const unsigned int* values, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i)
        if (values[i] >= 256) return false;
    return true;
}

}  // namespace arg_checks
