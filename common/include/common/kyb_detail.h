// The device record of discovery: what one device announces about itself.
// A plain value, copied whole into signals and lists.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

#include "common/paired_info.h"

struct ConfigKYBDetail {
    uint32_t ip = 0;                          // IPv4, first octet in the most significant byte; 0 no address
    int32_t ports = 0;                        // bit 0 a display on HDMI port 1, bit 1 one on port 2
    int32_t displayMode = 0;                  // display emulation: 1 normal, 3 persistent display
    int32_t currentState = 0;                 // a QELD_STATE value
    char key[kKybKeyLength + 1] = {};         // 32 lower-case hex characters, zero-terminated
    char systemName[kKybKeyLength + 1] = {};  // host name, at most 32 bytes, zero-filled
    QList<QString> edidList;                  // display ids in port order: primary, secondary
};

Q_DECLARE_METATYPE(ConfigKYBDetail)
