/*
 * Converts command and answer headers to and from packed int32 fields in the host's byte order.
 * Packing puts the payload directly after the fields; reading decodes the header alone and gives
 * nullopt when the data is null or too short.
 */
#include "common/wizard_link_header.h"

#include <cstring>

namespace wizard {
namespace {

template <size_t N>
QByteArray pack(const int32_t (&fields)[N], int32_t size, const char* payload) {
    // A null payload or a size of zero or less yields the header alone. With three fields, a
    // payload and size 5, the result is 12 + 5 = 17 bytes.
    const int32_t body = payload && size > 0 ? size : 0;
    QByteArray out(qsizetype(sizeof fields) + body, '\0');
    std::memcpy(out.data(), fields, sizeof fields);
    if (body > 0) std::memcpy(out.data() + sizeof fields, payload, size_t(body));
    return out;
}

}  // namespace

QByteArray packCommand(const CommandHeader& h, const char* payload) {
    const int32_t fields[3] = {h.functionId, h.seqId, h.size};
    return pack(fields, h.size, payload);
}

QByteArray packAnswer(const AnswerHeader& h, const char* payload) {
    const int32_t fields[5] = {int32_t(h.address), h.functionId, h.seqId, h.status, h.size};
    return pack(fields, h.size, payload);
}

std::optional<CommandHeader> readCommandHeader(const char* data, qint64 length) {
    if (!data || length < kCommandHeaderSize) return std::nullopt;
    int32_t f[3];
    // Copied because data need not be aligned for int32_t.
    std::memcpy(f, data, sizeof f);
    return CommandHeader{f[0], f[1], f[2]};
}

std::optional<AnswerHeader> readAnswerHeader(const char* data, qint64 length) {
    if (!data || length < kAnswerHeaderSize) return std::nullopt;
    int32_t f[5];
    std::memcpy(f, data, sizeof f);
    return AnswerHeader{uint32_t(f[0]), f[1], f[2], f[3], f[4]};
}

}  // namespace wizard
