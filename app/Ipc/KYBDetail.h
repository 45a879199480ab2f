// One entry of the device list the service sends: address, key and the
// display ids, each id the whole 256-byte field as it came.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

#include "common/paired_info.h"

struct KYBDetail {
    int32_t address = 0;                 // IPv4 as a 32-bit number
    char key[kKybKeyLength + 1] = {};    // zero-terminated within the field
    QList<QString> texts;                // one per 256-byte field, trailing zeros kept
};

Q_DECLARE_METATYPE(KYBDetail)
