/*
 * Turns a device key into heartbeat bytes and back, stopping at the first zero in both directions.
 */
#include "heartbeat_datagram.h"

#include <algorithm>
#include <cstring>

namespace heartbeat {

QByteArray heartBeatPayload(const QString& key) {
    const qsizetype zero = key.indexOf(QChar(u'\0'));
    return (zero < 0 ? key : key.left(zero)).toUtf8();
}

QString heartBeatKeyFromDatagram(const QByteArray& datagram) {
    // One byte more than is ever copied, so strlen finds a zero even when the datagram fills all
    // 32.
    char buffer[kHeartBeatKeyBytes + 1] = {};
    std::memcpy(buffer, datagram.constData(), std::min<qsizetype>(kHeartBeatKeyBytes, datagram.size()));
    return QString::fromUtf8(buffer, qsizetype(std::strlen(buffer)));
}

}  // namespace heartbeat
