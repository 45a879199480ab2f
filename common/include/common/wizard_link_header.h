// The wizard link's datagram headers, as both ends read and write them:
// commands to a device's port 9088 start with function id, sequence id and
// size (12 bytes); answers and notices to the wizard's port 9089 start with
// the device's stated address, function id, sequence id, status and size
// (20 bytes). 32-bit integers in host byte order, no padding; the payload
// follows the header.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace wizard {

inline constexpr quint16 kServicePort = 9088;
inline constexpr quint16 kWizardPort = 9089;
inline constexpr int kCommandHeaderSize = 12;
inline constexpr int kAnswerHeaderSize = 20;

enum FunctionId : int32_t {
    ManageHDMIPort = int32_t(0x90000001u),
    SecondPortConnected = int32_t(0x90000002u),
    ManagePrimaryEdid = int32_t(0x90000003u),
    SecondPortDisconnected = int32_t(0x90000004u),
    ManageSecondaryEdid = int32_t(0x90000005u),  // also the primary-port notice
    UpdateConfigToolState = int32_t(0x90000006u),
    ConfigStateFromService = int32_t(0x90000007u),
    CheckCompatiblity = int32_t(0x90000008u),
    ManagePairedInfo = int32_t(0x90000009u),
};

struct CommandHeader {
    int32_t functionId = 0;
    int32_t seqId = 0;
    int32_t size = 0;
};

struct AnswerHeader {
    uint32_t address = 0;  // the answering device's own IPv4, as it states it
    int32_t functionId = 0;
    int32_t seqId = 0;
    int32_t status = 0;
    int32_t size = 0;
};

// Header and payload; size is written as given, payload bytes copied only
// when size is positive and payload is not null.
QByteArray packCommand(const CommandHeader& header, const char* payload);
QByteArray packAnswer(const AnswerHeader& header, const char* payload);

// The header at the start of data; nothing when fewer bytes than the
// header came. The size field is returned as sent: callers check it.
std::optional<CommandHeader> readCommandHeader(const char* data, qint64 length);
std::optional<AnswerHeader> readAnswerHeader(const char* data, qint64 length);

}  // namespace wizard
