/*
 * Builds the paired-status record from the own record and the pair map and passes it to the sink.
 * The mutex guards the map alone and is released before the sink runs.
 */
#include "send_hb_down_notification.h"

#include <QByteArray>
#include <QMutexLocker>
#include <algorithm>
#include <cstring>

namespace {

// At most the key's length in bytes, the rest of the field zero.
void copyKey(char (&field)[kKybKeyLength + 1], const QString& key) {
    const QByteArray bytes = key.trimmed().toUtf8();
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), std::min<qsizetype>(bytes.size(), kKybKeyLength));
}

}  // namespace

void SendHBDownNotification::pubSetPairedInfoMap(QMap<QString, QString> map) {
    QMutexLocker lock(&mutex_);
    pairMap_ = std::move(map);
}

void SendHBDownNotification::sendHBStatus(int status, bool adjust) {
    const ConfigKYBDetail own = ownRecord_();
    const QString ownKey = QString::fromUtf8(own.key, qsizetype(strnlen(own.key, sizeof own.key))).trimmed();
    QString partner;
    {
        QMutexLocker lock(&mutex_);
        partner = pairMap_.value(ownKey);
    }
    // Bit 1 is masked out: ports 0 or 2 leave 0 and force status 1, while 1 or 3 leave 1 and keep
    // the status given.
    if (adjust && (own.ports & ~2) == 0) status = 1;
    PairedInfoStruct record;
    record.ipAddress = own.ip;
    record.heartbeatStatus = status;
    copyKey(record.PairedKYBKey, partner);
    copyKey(record.SelfKybKey, ownKey);
    sink_(record);
}
