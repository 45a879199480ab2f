// One monitored remote server, as the server monitor's worker, its table
// and the settings store share it. Plain value type, passed by value
// through queued signals.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

enum SERVER_STATE : int32_t {
    NOT_CONFIRMED = 0,  // last check failed, no link up, or not checked yet
    CONFIRMED = 1,      // last check reached the server
    NOT_MONITORED = 2,  // monitoring switched off for this server
};

struct ServerMonitorStruct {
    SERVER_STATE state = NOT_CONFIRMED;
    QString serverName;        // web address, IPv4 address, or IPv4 address with ":port"
    QString correspondingLed;  // port the server was last reached through: "LAN#1", "LAN#2", "WireLess#" or empty
    bool monitoringEnabled = true;
    bool spareFlag = true;      // carried, never read or stored
    int32_t refreshInterval = 60;  // seconds between checks
    int32_t countdown = 0;         // worker ticks until the next check; 0: at the next tick
    int64_t key = 0;               // identity: creation time, seconds since the epoch
};

static_assert(sizeof(SERVER_STATE) == 4);

Q_DECLARE_METATYPE(SERVER_STATE)
Q_DECLARE_METATYPE(ServerMonitorStruct)
