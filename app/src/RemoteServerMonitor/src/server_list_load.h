// The stored server list as the worker takes it over. The list file may
// have been edited by hand or copied from another board, so its values are
// made safe to work with before the first tick.
#pragma once

#include <QList>

#include "server_monitor_struct.h"

namespace serverMonitor {

// The seconds between checks the add-server dialog takes.
inline constexpr int kMinRefreshInterval = 30;
inline constexpr int kMaxRefreshInterval = 86400;

// An interval held to the dialog's range: below it a server would be
// checked at every tick, above it (almost) never.
int clampedRefreshInterval(int seconds);

// A key no server of the list holds, at least `atLeast` while the list's
// keys are all below it, else one above the largest.
long long freshServerKey(const QList<ServerMonitorStruct>& servers, long long atLeast);

// Removal and check results go by key: every key that an earlier entry
// already holds is replaced by a fresh one. True when a key was changed.
bool giveRepeatedKeysFreshOnes(QList<ServerMonitorStruct>& servers);

// Every interval held to the dialog's range; true when one was changed.
bool clampRefreshIntervals(QList<ServerMonitorStruct>& servers);

// All of the above on a list just read; true when it was changed (it is
// then written back).
bool tidyLoadedServers(QList<ServerMonitorStruct>& servers);

}  // namespace serverMonitor
