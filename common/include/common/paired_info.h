// One entry of a device's pair table, as the wizard sends it and as the
// heartbeat lists carry it. The record travels whole (76 bytes, host byte
// order) in lists, signals, loopback notices and the heartbeat-status
// announcement, so its layout is fixed.
#pragma once

#include <QMetaType>
#include <cstddef>
#include <cstdint>

inline constexpr int kKybKeyLength = 32;  // lower-case hexadecimal characters

struct PairedInfoStruct {
    uint32_t ipAddress = 0;                     // IPv4, first octet in the most significant byte
    int32_t heartbeatStatus = 0;                // 1 heard, 0 silent
    char PairedKYBKey[kKybKeyLength + 1] = {};  // the partner's key, zero-terminated
    char SelfKybKey[kKybKeyLength + 1] = {};    // the device's own key, zero-terminated
    char padding[2] = {};                       // always zero, so the bytes sent are defined
};

static_assert(sizeof(PairedInfoStruct) == 76, "the pair-table entry is 76 bytes on the wire");
static_assert(offsetof(PairedInfoStruct, ipAddress) == 0);
static_assert(offsetof(PairedInfoStruct, heartbeatStatus) == 4);
static_assert(offsetof(PairedInfoStruct, PairedKYBKey) == 8);
static_assert(offsetof(PairedInfoStruct, SelfKybKey) == 41);
static_assert(offsetof(PairedInfoStruct, padding) == 74);

// A device key as devices announce it: 32 lower-case hexadecimal
// characters and the zero byte.
inline bool isKybKey(const char (&field)[kKybKeyLength + 1]) {
    for (int i = 0; i < kKybKeyLength; ++i) {
        const char c = field[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return field[kKybKeyLength] == '\0';
}

Q_DECLARE_METATYPE(PairedInfoStruct)
