/*
 * Hashes the trimmed text of the machine id file, so a trailing newline does not change the key.
 */
#include "DeviceKey.h"

#include <QCryptographicHash>

#include "platform/files.h"

namespace playerfailover {

QString GenCurrentKybKey() {
    const auto text = platform::readFile("/etc/machine-id", 4096);
    const QByteArray id = text ? QByteArray::fromStdString(*text).trimmed() : QByteArray();
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Md5).toHex());
}

}  // namespace playerfailover
