/*
 * Packs and parses the command and reply datagrams, each a header of 32-bit integers in host byte
 * order followed by an optional payload. The parsers clear their output first and fill it only
 * once every check has passed, so a fault leaves it empty. A parsed payload is not copied: it
 * points into the caller's buffer, which must outlive the result.
 */
#include "common/loopback_message.h"

#include <cstring>

namespace loopback {

DatagramFault parseCommandDatagram(const char* data, qsizetype length, SocketMessageFormatCommand& out) {
    out = {};
    if (length < kCommandHeaderSize) return DatagramFault::ShorterThanHeader;
    if (length > kMaxCommandDatagram) return DatagramFault::TooLong;
    int32_t code = 0;
    int32_t size = 0;
    // memcpy is used because the buffer may not be aligned for an int32_t.
    std::memcpy(&code, data, 4);
    std::memcpy(&size, data + 4, 4);
    if (size < 0) return DatagramFault::NegativeSize;
    // A command must fill its datagram exactly: size 5 with 6 bytes after the header is a
    // mismatch.
    if (size != length - kCommandHeaderSize) return DatagramFault::SizeMismatch;
    out.command = code;
    out.size = size;
    out.payload = size ? data + kCommandHeaderSize : nullptr;
    return DatagramFault::None;
}

DatagramFault parseReplyDatagram(const char* data, qsizetype length, SocketMessageFormatResponse& out) {
    out = {};
    if (length < kReplyHeaderSize) return DatagramFault::ShorterThanHeader;
    int32_t code = 0;
    int32_t status = 0;
    int32_t size = 0;
    std::memcpy(&code, data, 4);
    std::memcpy(&status, data + 4, 4);
    std::memcpy(&size, data + 8, 4);
    if (size < 0) return DatagramFault::NegativeSize;
    // Unlike a command, a reply may have bytes left over: size 4 with 10 bytes after the header
    // passes, and size stays 4.
    if (size > length - kReplyHeaderSize) return DatagramFault::SizeMismatch;
    out.command = code;
    out.status = status;
    out.size = size;
    out.payload = size ? data + kReplyHeaderSize : nullptr;
    return DatagramFault::None;
}

QByteArray packCommand(int32_t code, const char* payload, int32_t size) {
    const int32_t carried = (size > 0 && payload) ? size : 0;
    QByteArray out(kCommandHeaderSize + carried, '\0');
    std::memcpy(out.data(), &code, 4);
    std::memcpy(out.data() + 4, &size, 4);
    if (carried) std::memcpy(out.data() + kCommandHeaderSize, payload, size_t(carried));
    return out;
}

const char* describe(DatagramFault fault) {
    switch (fault) {
    case DatagramFault::None: return "valid";
    case DatagramFault::ShorterThanHeader: return "shorter than its header";
    case DatagramFault::NegativeSize: return "negative size";
    case DatagramFault::SizeMismatch: return "size does not match the bytes received";
    case DatagramFault::TooLong: return "longer than any command";
    }
    return "unknown";
}

QByteArray packReply(int32_t code, int32_t status, const char* payload, int32_t size) {
    // Done before the header is written, so its size field says 0 when no payload is carried.
    if (size < 0 || (size > 0 && !payload)) size = 0;
    QByteArray out(kReplyHeaderSize + size, '\0');
    char* p = out.data();
    std::memcpy(p, &code, 4);
    std::memcpy(p + 4, &status, 4);
    std::memcpy(p + 8, &size, 4);
    if (size) std::memcpy(p + kReplyHeaderSize, payload, size);
    return out;
}

}  // namespace loopback
