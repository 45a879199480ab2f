#include "config_tool_message.h"

#include <cstring>

namespace wizard {

const char* describe(DatagramFault fault) {
    switch (fault) {
    case DatagramFault::None: return "none";
    case DatagramFault::Short: return "shorter than its header";
    case DatagramFault::NegativeSize: return "negative size";
    case DatagramFault::SizeMismatch: return "size differs from the bytes received";
    case DatagramFault::PayloadTooShort: return "payload shorter than 4 bytes";
    }
    return "unknown";
}

DatagramFault parseCommandDatagram(const char* data, qint64 length, ConfigSocketMessageFormatCommand& command) {
    if (!data || length < kCommandHeaderSize) return DatagramFault::Short;
    int32_t header[3];
    std::memcpy(header, data, sizeof header);
    const int32_t size = header[2];
    if (size < 0) return DatagramFault::NegativeSize;
    if (qint64(size) != length - kCommandHeaderSize) return DatagramFault::SizeMismatch;
    // These read an int32 from the payload; an empty state message is
    // dropped later, without answer.
    const int32_t id = header[0];
    const bool needsInt = id == ManageHDMIPort || id == CheckCompatiblity || (id == UpdateConfigToolState && size > 0);
    if (needsInt && size < 4) return DatagramFault::PayloadTooShort;
    command = {0, header[0], header[1], size, size > 0 ? data + kCommandHeaderSize : nullptr};
    return DatagramFault::None;
}

QByteArray packAnswer(uint32_t ownAddress, const ConfigSocketMessageFormatResponse& response) {
    const int32_t size = response.payload && response.size > 0 ? response.size : 0;
    QByteArray out(kAnswerHeaderSize + size, '\0');
    const int32_t header[5] = {int32_t(ownAddress), response.functionId, response.sequenceId, response.status,
                               size};
    std::memcpy(out.data(), header, sizeof header);
    if (size > 0) std::memcpy(out.data() + kAnswerHeaderSize, response.payload, size_t(size));
    return out;
}

}  // namespace wizard
