// The service's door to the EAPI library: only what its board-model check
// needs. Every operation returns the library's status (0 success).
#pragma once

#include <cstdint>

class iTeskApiMgr {
public:
    virtual uint32_t Initialize() = 0;
    virtual uint32_t UnInitialize() = 0;
    virtual uint32_t ApiLibInitialize() = 0;
    virtual uint32_t ApiLibUnInitialize() = 0;
    // On success *supported tells whether the library knows the board model.
    virtual uint32_t ApiIsModelSupported(bool* supported) = 0;
    virtual ~iTeskApiMgr() = default;
};
