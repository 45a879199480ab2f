// One entry of a pair table: a device and its partner. The record travels
// whole (host byte order) in lists, signals, loopback notices and the
// heartbeat-status announcement, so its layout is fixed.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVector>
#include <cstddef>
#include <cstdint>

// A device key: 32 lower-case hexadecimal characters and a zero byte.
inline constexpr std::size_t kKybKeySize = 33;

struct PairedInfoStruct {
    uint32_t ipAddress = 0;               // IPv4, first octet in the most significant byte
    int32_t heartbeatStatus = 0;          // 1 heard, 0 silent
    char PairedKYBKey[kKybKeySize] = {};  // the partner's key, zero-terminated
    char SelfKybKey[kKybKeySize] = {};    // the device's own key, zero-terminated
    char padding[2] = {};                 // always zero, so the bytes sent are defined
};

static_assert(sizeof(PairedInfoStruct) == 76);
static_assert(offsetof(PairedInfoStruct, ipAddress) == 0);
static_assert(offsetof(PairedInfoStruct, heartbeatStatus) == 4);
static_assert(offsetof(PairedInfoStruct, PairedKYBKey) == 8);
static_assert(offsetof(PairedInfoStruct, SelfKybKey) == 41);
static_assert(offsetof(PairedInfoStruct, padding) == 74);

// Writes at most the first 32 bytes of text's UTF-8 into a key field; the
// rest of the field is zero, so it always ends with a zero byte.
void setKybKey(char (&field)[kKybKeySize], const QString& text);
// The key text of a field, up to its first zero byte (at most 32 bytes).
QString kybKeyText(const char (&field)[kKybKeySize]);

Q_DECLARE_METATYPE(PairedInfoStruct)
