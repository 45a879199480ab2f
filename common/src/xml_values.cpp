#include "common/xml_values.h"

#include <algorithm>
#include <cstring>

namespace common {

int attributeNumber(const QDomElement& element, const QString& name) {
    bool ok = false;
    int value = element.attribute(name, QString()).toInt(&ok, 10);
    return ok ? value : 0;
}

void copyKey(char (&field)[kKybKeyLength + 1], const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), std::min<size_t>(static_cast<size_t>(bytes.size()), kKybKeyLength));
}

}  // namespace common
