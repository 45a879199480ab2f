/*
 * Turns command arguments and records into the bytes that go on the wire, and the start of an
 * answer back into a record. A payload function's result goes into a command's payload, which
 * commandDatagram then puts behind a header. Integers and pair records are copied as they lie in
 * memory, so byte order and struct layout are part of the format.
 */
#include "command_payloads.h"

#include "common/wizard_link_header.h"

namespace pairing {

void registerLinkRecords() {
    qRegisterMetaType<SocketMessageFormatCommand>("SocketMessageFormatCommand");
    qRegisterMetaType<SocketMessageFormatResponse>("SocketMessageFormatResponse");
}

QByteArray int32Payload(int32_t value) { return QByteArray(reinterpret_cast<const char*>(&value), sizeof value); }

QByteArray displayIdPayload(const QString& displayId) { return displayId.toLocal8Bit(); }

QByteArray pairTablePayload(const QList<PairedInfoStruct>& pairs) {
    QByteArray out;
    out.reserve(qsizetype(sizeof(PairedInfoStruct)) * pairs.size());
    for (const PairedInfoStruct& p : pairs) out.append(reinterpret_cast<const char*>(&p), sizeof p);
    return out;
}

QByteArray commandDatagram(const SocketMessageFormatCommand& c) {
    // The length in the header is taken from the payload itself, not from the command's size
    // field, so it matches the bytes that follow: a 4-byte payload makes a 16-byte datagram.
    return wizard::packCommand({c.functionId, c.seqId, int32_t(c.payload.size())}, c.payload.constData());
}

std::optional<SocketMessageFormatResponse> readAnswer(const QByteArray& datagram) {
    const auto h = wizard::readAnswerHeader(datagram.constData(), datagram.size());
    if (!h) return std::nullopt;
    return SocketMessageFormatResponse{int32_t(h->address), h->functionId, h->seqId, h->status, h->size};
}

}  // namespace pairing
