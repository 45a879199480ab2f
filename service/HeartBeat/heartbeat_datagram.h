// The heartbeat datagram: the sender's device key as text and nothing else
// (no header, length, terminator or checksum).
#pragma once

#include <QByteArray>
#include <QString>

namespace heartbeat {

inline constexpr quint16 kHeartBeatPort = 9083;
inline constexpr int kHeartBeatKeyBytes = 32;

// The UTF-8 bytes of the key up to its first zero character.
QByteArray heartBeatPayload(const QString& key);

// The key a datagram carries: its first 32 bytes at most, cut at the first
// zero byte, decoded as UTF-8. Nothing else is checked; the controller drops
// keys it does not watch.
QString heartBeatKeyFromDatagram(const QByteArray& datagram);

}  // namespace heartbeat
