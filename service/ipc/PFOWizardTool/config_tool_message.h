// The wizard link's records and datagrams: commands arrive on UDP port 9088
// (function id, sequence id, size, payload), answers and notices leave for
// port 9089 of the last wizard (own address, function id, sequence id,
// status, size, payload). Host byte order, no padding.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>
#include <cstdint>

#include "common/wizard_link_header.h"

// A decoded command; the payload belongs to the receive loop and lives
// until the dispatch returns.
struct ConfigSocketMessageFormatCommand {
    int32_t address = 0;  // the sender's IPv4 address (0: not from the socket)
    int32_t functionId = 0;
    int32_t sequenceId = 0;
    int32_t size = 0;
    const char* payload = nullptr;  // null when size is 0
    bool light = false;             // sent at a wizard's pace, as the rate limit judged it
};

// An answer or notice; the payload belongs to whoever built the record.
struct ConfigSocketMessageFormatResponse {
    int32_t address = 0;  // unused: the sender writes the own address
    int32_t functionId = 0;
    int32_t sequenceId = 0;
    int32_t status = 1;
    int32_t size = 0;
    const char* payload = nullptr;
};

Q_DECLARE_METATYPE(ConfigSocketMessageFormatCommand)
Q_DECLARE_METATYPE(ConfigSocketMessageFormatResponse)

namespace wizard {

enum class DatagramFault { None, Short, NegativeSize, SizeMismatch, PayloadTooShort };
inline constexpr int kDatagramFaults = 5;

const char* describe(DatagramFault fault);

// Decodes a command datagram; on None the command's payload points into
// `data`. Nothing past `length` is read.
DatagramFault parseCommandDatagram(const char* data, qint64 length, ConfigSocketMessageFormatCommand& command);

// What a command does that an operator must be able to trace to its
// sender (a restart, deleted files, a reset configuration); null for the
// others.
const char* drasticAction(const ConfigSocketMessageFormatCommand& command);

// The answer datagram for `response`, sent by the device at `ownAddress`.
QByteArray packAnswer(uint32_t ownAddress, const ConfigSocketMessageFormatResponse& response);

}  // namespace wizard
