/*
 * Builds the wizard host's own record from its IPv4 address and a key hashed from the system's
 * machine id, then logs the key and any displays. The work happens once, in the constructor.
 */
#include "kyb_edid_info.h"

#include <QCryptographicHash>

#include "common/kyb_announcement.h"
#include "common/kyb_ip_address.h"
#include "platform/files.h"

namespace playerfailover {
namespace {

QByteArray machineId() {
    const auto text = platform::readFile("/etc/machine-id", 4096);
    // Trimmed because a trailing line feed would change the hash. An unreadable file gives an
    // empty id, and the key is still computed from it.
    return text ? QByteArray::fromStdString(*text).trimmed() : QByteArray();
}

}  // namespace

KYBEDIDInfo::KYBEDIDInfo(QObject* parent) : QObject(parent) {
    kyb_.ip = KYBIPAddress().getIP();
    multicast::setTextField(kyb_.key, sizeof kyb_.key, deviceKey(machineId()));
    qInfo("KYB UID [%s]", kyb_.key);
    for (int i = 0; i < kyb_.edidList.size(); ++i) qInfo("EDID[%d] [%s]", i, qPrintable(kyb_.edidList.at(i)));
}

// Looks the address up again, so it can differ from the one stored in the record at construction.
uint32_t KYBEDIDInfo::getIP() const { return KYBIPAddress().getIP(); }

QByteArray KYBEDIDInfo::deviceKey(const QByteArray& id) { return QCryptographicHash::hash(id, QCryptographicHash::Md5).toHex(); }

}  // namespace playerfailover
