/*
 * Converts text to and from a fixed-size, zero-padded UTF-8 field, cutting longer text so that the
 * last byte stays zero.
 */
#include "common/paired_info.h"

#include <cstring>

void setKybKey(char (&field)[kKybKeySize], const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), kKybKeySize - 1);
    std::memset(field, 0, kKybKeySize);
    std::memcpy(field, bytes.constData(), n);
}

QString kybKeyText(const char (&field)[kKybKeySize]) {
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, kKybKeySize - 1)));
}
