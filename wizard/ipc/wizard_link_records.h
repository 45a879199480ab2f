// The wizard's records of the command link: one queued command and one
// answer. Their own layouts (the desktop link's records of the same names
// belong to the other programs), in a namespace of their own so the two
// never meet in one program.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <cstdint>

namespace pairing {

struct SocketMessageFormatCommand {
    int32_t ip = 0;  // destination IPv4, first octet in the most significant byte
    int32_t functionId = 0;
    int32_t seqId = 0;  // stamped when queued
    int32_t size = 0;
    QByteArray payload;  // size bytes; released with the entry
};

struct SocketMessageFormatResponse {
    int32_t ip = 0;  // the address the answering device states, not the datagram's source
    int32_t functionId = 0;
    int32_t seqId = 0;
    int32_t status = 0;
    int32_t size = 0;
};

// Registers both for queued signals; safe to call more than once.
void registerLinkRecords();

}  // namespace pairing

using pairing::SocketMessageFormatCommand;
using pairing::SocketMessageFormatResponse;

Q_DECLARE_METATYPE(pairing::SocketMessageFormatCommand)
Q_DECLARE_METATYPE(pairing::SocketMessageFormatResponse)
