// The loopback link between the desktop program and the service: command
// and reply datagrams (int32 fields in host byte order) and the in-memory
// command record. The wizard link has records of its own (not these).
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <cstdint>

// A command as received, or a reply before it is packed. The payload
// belongs to whoever built the record; a handler that keeps it copies it.
struct SocketMessageFormatCommand {
    int32_t command = 0;
    int32_t size = 0;
    const char* payload = nullptr;  // null when size is 0
};

Q_DECLARE_METATYPE(SocketMessageFormatCommand)

// A reply or notice as the desktop program receives it. The payload
// belongs to the receiving socket and is valid only while it is handed on.
struct SocketMessageFormatResponse {
    int32_t command = 0;
    int32_t status = 0;  // set by the service; the failover switch's answer: 1 written, 0 not
    int32_t size = 0;
    const char* payload = nullptr;  // null when size is 0
};

Q_DECLARE_METATYPE(SocketMessageFormatResponse)

namespace loopback {

inline constexpr quint16 kServicePort = 9080;  // the service receives here
inline constexpr quint16 kDesktopPort = 9081;  // replies and notices go here

inline constexpr int kCommandHeaderSize = 8;   // code, size
inline constexpr int kReplyHeaderSize = 12;    // code, status, size

inline constexpr int kAdvancedSettingsSize = 524;  // three int32 and the directory
inline constexpr int kDirectoryOffset = 12;
inline constexpr int kDirectorySize = 512;
// The largest command the desktop sends: the advanced-settings block.
inline constexpr int kMaxCommandDatagram = kCommandHeaderSize + kAdvancedSettingsSize;

enum Code : int32_t {
    GetServiceVersion = 0x10000004,
    AdvancedSettingChange = 0x30000002,
    PlayerFailoverSettingChange = 0x30000005,
    DisableWatchDogTimer = 0x30000006,
    GetKybList = 0x40000001,
    GetHeartBeatSenderIpList = 0x40000002,
    GetHeartBeatMonitorIpList = 0x40000003,
    InvokeWmiCall = 0x50000001,
    SetServiceHeartBeat = 0x50000002,
    SetNetworkDownConnection = 0x50000003,
    SetIncorrectConnection = 0x50000004,
    InvokeLedWmiCall = 0x50000005,
    FetchPrimaryDisplayDevice = 0x60000001,
    SetPrimaryDisplayDevice = 0x60000002,
    ManageHDMIPort = int32_t(0x90000001u),  // the wire field is int32
    UpdateConfigToolState = int32_t(0x90000006u),  // the wire field is int32
    CheckCompatiblity = int32_t(0x90000008u),  // the wire field is int32
    ManagePairedInfo = int32_t(0x90000009u),  // the wire field is int32
};

// Why a command datagram was refused.
enum class DatagramFault {
    None,
    ShorterThanHeader,
    NegativeSize,
    SizeMismatch,  // size is not the number of bytes after the header
    TooLong,       // longer than the largest command
};

// Checks a received command datagram; on None, `out` points into `data`
// (the payload stays valid while `data` lives).
DatagramFault parseCommandDatagram(const char* data, qsizetype length, SocketMessageFormatCommand& out);
const char* describe(DatagramFault fault);

// Checks a received reply datagram: at least the header, and a size
// between 0 and the bytes after it. On None, `out` points into `data`.
DatagramFault parseReplyDatagram(const char* data, qsizetype length, SocketMessageFormatResponse& out);

// Packs a command datagram: code, size, then size payload bytes (a size of
// 0 or less gives the bare 8-byte header with size as given).
QByteArray packCommand(int32_t code, const char* payload, int32_t size);

// Packs a reply datagram: code, status, size, then size payload bytes.
QByteArray packReply(int32_t code, int32_t status, const char* payload, int32_t size);

}  // namespace loopback
