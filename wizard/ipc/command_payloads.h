// Payloads and datagrams of the wizard's commands, as plain functions.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/paired_info.h"
#include "wizard_link_records.h"

namespace pairing {

QByteArray int32Payload(int32_t value);
// The display id in the local 8-bit encoding, without terminator.
QByteArray displayIdPayload(const QString& displayId);
// The records in order, 76 bytes each as laid out.
QByteArray pairTablePayload(const QList<PairedInfoStruct>& pairs);

// The 12-byte header and the payload.
QByteArray commandDatagram(const SocketMessageFormatCommand& command);
// The first 20 bytes of an answer; nothing for a shorter datagram.
std::optional<SocketMessageFormatResponse> readAnswer(const QByteArray& datagram);

}  // namespace pairing
