// The stored server list as the worker takes it over. The list file may
// have been edited by hand or copied from another board, so its values are
// made safe to work with before the first tick.
#pragma once

#include <QList>

#include "server_monitor_struct.h"

namespace serverMonitor {

// A key no server of the list holds, at least `atLeast` while the list's
// keys are all below it, else one above the largest.
long long freshServerKey(const QList<ServerMonitorStruct>& servers, long long atLeast);

// Removal and check results go by key: every key that an earlier entry
// already holds is replaced by a fresh one. True when a key was changed.
bool giveRepeatedKeysFreshOnes(QList<ServerMonitorStruct>& servers);

// All of the above on a list just read; true when it was changed (it is
// then written back).
bool tidyLoadedServers(QList<ServerMonitorStruct>& servers);

}  // namespace serverMonitor
