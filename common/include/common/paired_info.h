// One entry of a device's pair table, as the wizard sends it and as the
// heartbeat lists carry it (76 bytes, host byte order).
#pragma once

#include <cstdint>

inline constexpr int kKybKeyLength = 32;  // lower-case hexadecimal characters

struct PairedInfoStruct {
    int32_t ipAddress = 0;        // partner's IPv4 address, first octet most significant
    int32_t heartbeatStatus = 0;  // partner state kept by the heartbeat controller
    char PairedKYBKey[kKybKeyLength + 1] = {};
    char SelfKybKey[kKybKeyLength + 1] = {};
};

static_assert(sizeof(PairedInfoStruct) == 76, "the pair-table entry is 76 bytes on the wire");
