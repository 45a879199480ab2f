#include "KYBData.h"

#include <cstring>

KYBData KYBData::fromDetail(const ConfigKYBDetail& d) {
    KYBData r;
    r.ip = d.ip;
    // Bit 0 is HDMI port 1, bit 1 port 2; nothing else is defined, and a
    // value the checks do not know could send them round in circles.
    r.ports = uint32_t(d.ports) & kKnownPorts;
    r.displayMode = uint32_t(d.displayMode);
    r.currentState = uint32_t(d.currentState);
    r.key = QString::fromUtf8(d.key, qsizetype(strnlen(d.key, sizeof d.key))).trimmed();
    r.systemName = QString::fromUtf8(d.systemName, qsizetype(strnlen(d.systemName, sizeof d.systemName))).trimmed();
    for (const QString& id : d.edidList) r.edidList.append(id.toUtf8());
    return r;
}

QString KYBData::getDisplayId1() const {
    if (!displayId1.isEmpty()) return displayId1;
    QString id = label;
    id.replace(QLatin1Char('\n'), QLatin1Char('_'));
    id.remove(QLatin1Char(' '));
    return id;
}

void registerKybDataMetaTypes() {
    qRegisterMetaType<KYBData>("KYBData");
    qRegisterMetaType<QList<KYBData>>("QList<KYBData>");
}
