/*
 * Translates between raw datagrams and the wizard link's records, keeping no state of its own.
 * Incoming bytes pass the size checks before they become a command that borrows its payload from
 * the caller's buffer. The same command can then be examined for effects worth logging, while
 * answers take the opposite way into a packed datagram.
 */
#include "config_tool_message.h"

#include <cstring>

#include "common/port_type.h"
#include "common/qeld_state.h"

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
    // The match must be exact: 8 bytes after the header need a declared size of 8, so both cut-off
    // and trailing bytes are refused.
    if (qint64(size) != length - kCommandHeaderSize) return DatagramFault::SizeMismatch;
    // These read an int32 from the payload; an empty state message is
    // dropped later, without answer.
    const int32_t id = header->functionId;
    const bool needsInt = id == ManageHDMIPort || id == CheckCompatiblity || (id == UpdateConfigToolState && size > 0);
    if (needsInt && size < 4) return DatagramFault::PayloadTooShort;
    // Written only once every check has passed, so a fault leaves the caller's record as it was.
    // The address stays 0 for the caller to fill in.
    command = {0, header->functionId, header->seqId, size, size > 0 ? data + kCommandHeaderSize : nullptr};
    return DatagramFault::None;
}

const char* drasticAction(const ConfigSocketMessageFormatCommand& command) {
    // Parsing lets shorter payloads through, such as an empty state message, so the length is
    // checked again before four bytes are read.
    if (!command.payload || command.size < 4) return nullptr;
    int32_t value = 0;
    // Copied rather than cast, as the payload pointer need not be aligned for an int32.
    std::memcpy(&value, command.payload, 4);
    if (command.functionId == ManageHDMIPort) {
        if (value == PERSISTENT_DISPLAY_OFF) return "persistent display off, the device restarts";
        if (value == PERSISTENT_DISPLAY_ON) return "persistent display on, the device restarts";
    } else if (command.functionId == UpdateConfigToolState) {
        if (value == RESET_KYB) return "configuration reset";
        if (value == CONFIG_START) return "configuration start, display ids and pair table deleted";
        if (value == NOT_CONFIGURED) return "not configured, display ids and pair table deleted";
    }
    return nullptr;
}

QByteArray packAnswer(uint32_t ownAddress, const ConfigSocketMessageFormatResponse& response) {
    // A null payload or a negative size counts as empty, so the header announces no bytes that do
    // not follow.
    const int32_t size = response.payload && response.size > 0 ? response.size : 0;
    return packAnswer(AnswerHeader{ownAddress, response.functionId, response.sequenceId, response.status, size},
                      response.payload);
}

}  // namespace wizard
