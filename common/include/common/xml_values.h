// Values as the settings files hold them.
#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QString>

#include "common/paired_info.h"

namespace common {

// A decimal integer text: not a number or outside the range gives 0.
int decimalNumber(const QString& text);
qint64 decimalNumber64(const QString& text);

// A decimal integer attribute. Missing, empty, not a number or outside the
// 32-bit range: 0.
int attributeNumber(const QDomElement& element, const QString& name);

// A device key into its 33-byte field: at most the first 32 bytes of the
// text's UTF-8 form, cut before a character rather than inside one, the
// rest of the field zero (always zero-terminated).
void copyKey(char (&field)[kKybKeyLength + 1], const QString& text);

// The pair table's entries from firstTag on, while they are
// "PairedKYBsDetailTag" elements: the two keys of each.
QList<PairedInfoStruct> pairedEntries(QDomElement firstTag);

}  // namespace common
