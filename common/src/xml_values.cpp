/*
 * Reads numbers, fixed-size keys and lists of key pairs from XML attributes, falling back to 0 or
 * empty text instead of reporting an error.
 */
#include "common/xml_values.h"

#include <algorithm>
#include <cstring>

namespace common {

int decimalNumber(const QString& text) {
    bool ok = false;
    int value = text.toInt(&ok, 10);
    // Empty text, non-numeric text and overflow all become 0, the same as a real 0: "2147483648"
    // gives 0 here but its full value in decimalNumber64.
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
    // n stays at or below kKybKeyLength, so at least one zero byte always ends the key.
    std::memset(field, 0, sizeof field);
    qsizetype n = std::min<qsizetype>(bytes.size(), kKybKeyLength);
    // Cut before a character, never inside one: half a character reads back
    // as another key once the field is written out and read again.
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, bytes.constData(), static_cast<size_t>(n));
}

QList<PairedInfoStruct> pairedEntries(QDomElement firstTag) {
    QList<PairedInfoStruct> entries;
    // Stops at the first sibling element with another tag, even if more entries follow it; a null
    // firstTag gives an empty list.
    for (QDomElement e = firstTag; !e.isNull() && e.tagName() == QLatin1String("PairedKYBsDetailTag");
         e = e.nextSiblingElement()) {
        PairedInfoStruct entry;
        copyKey(entry.SelfKybKey, e.attribute(QStringLiteral("SelfKybKey")));
        copyKey(entry.PairedKYBKey, e.attribute(QStringLiteral("PairedKYBKey")));
        entries.append(entry);
    }
    return entries;
}

}  // namespace common
