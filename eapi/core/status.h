// The library's 32-bit statuses, and how a result of libboardlink becomes
// one.
#pragma once

#include <cstdint>

namespace eapi {

namespace status {
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kNotInitialized = 0xFFFFFFFFu;
inline constexpr uint32_t kError = 0xFFFFF0FFu;
inline constexpr uint32_t kUnsupported = 0xFFFFFCFFu;
inline constexpr uint32_t kInvalidParameter = 0xFFFFFEFFu;
inline constexpr uint32_t kNotFound = 0xFFFFFBFFu;
inline constexpr uint32_t kMoreData = 0xFFFFF9FFu;
}  // namespace status

// libboardlink answers 1 success, 0 failure or no answer, -1 invalid
// argument and -2 "not supported". What -2 means depends on the operation:
enum class NotSupported {
    kBoard,           // the board has no such feature, type or id
    kClientCheck,     // the client's own range check (fan, step count, USB switch)
    kAnyFailure,      // watchdog timer value and disable: every failure
    kNoDevice,        // I2C probe: no bus or no device there
};

struct Mapped {
    uint32_t status;
    // No answer may have come: the next call registers again first.
    bool bridgeFailed;
};

// 1 -> success; 0 -> error (kNoDevice: not found); -1 -> invalid parameter;
// -2 -> as `meaning` says; anything else -> error.
Mapped mapResult(int result, NotSupported meaning);

}  // namespace eapi
