// One paired partner as the failover page draws it.
#pragma once

#include <QMetaType>
#include <cstdint>

struct HeartBeatMonitor {
    uint32_t ipAddress = 0;  // host order: the most significant byte is the first octet
    char pairedKey[33] = {};
    int32_t status = 0;  // 0 normal, 1 failover, 2 failed
};

Q_DECLARE_METATYPE(HeartBeatMonitor)
