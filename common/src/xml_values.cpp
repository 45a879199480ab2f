#include "common/xml_values.h"

#include <algorithm>
#include <cstring>

namespace common {

int decimalNumber(const QString& text) {
    bool ok = false;
    int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

qint64 decimalNumber64(const QString& text) {
    bool ok = false;
    qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

int attributeNumber(const QDomElement& element, const QString& name) {
    return decimalNumber(element.attribute(name, QString()));
}

void copyKey(char (&field)[kKybKeyLength + 1], const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), std::min<size_t>(static_cast<size_t>(bytes.size()), kKybKeyLength));
}

}  // namespace common
