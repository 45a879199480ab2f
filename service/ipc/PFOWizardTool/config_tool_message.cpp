#include "config_tool_message.h"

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
    const auto header = readCommandHeader(data, length);
    if (!header) return DatagramFault::Short;
    const int32_t size = header->size;
    if (size < 0) return DatagramFault::NegativeSize;
    if (qint64(size) != length - kCommandHeaderSize) return DatagramFault::SizeMismatch;
    // These read an int32 from the payload; an empty state message is
    // dropped later, without answer.
    const int32_t id = header->functionId;
    const bool needsInt = id == ManageHDMIPort || id == CheckCompatiblity || (id == UpdateConfigToolState && size > 0);
    if (needsInt && size < 4) return DatagramFault::PayloadTooShort;
    command = {0, header->functionId, header->seqId, size, size > 0 ? data + kCommandHeaderSize : nullptr};
    return DatagramFault::None;
}

QByteArray packAnswer(uint32_t ownAddress, const ConfigSocketMessageFormatResponse& response) {
    const int32_t size = response.payload && response.size > 0 ? response.size : 0;
    return packAnswer(AnswerHeader{ownAddress, response.functionId, response.sequenceId, response.status, size},
                      response.payload);
}

}  // namespace wizard
