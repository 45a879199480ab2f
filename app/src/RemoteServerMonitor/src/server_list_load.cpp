#include "server_list_load.h"

#include <QDebug>
#include <QSet>
#include <algorithm>
#include <limits>

#include "server_log_text.h"

namespace serverMonitor {

long long freshServerKey(const QList<ServerMonitorStruct>& servers, long long atLeast) {
    if (servers.isEmpty()) return atLeast;
    long long largest = std::numeric_limits<long long>::min();
    for (const ServerMonitorStruct& s : servers) largest = std::max<long long>(largest, s.key);
    if (largest < atLeast) return atLeast;
    if (largest < std::numeric_limits<long long>::max()) return largest + 1;
    // The largest key there is is taken (only a hand-edited file does that):
    // the lowest free one from 0 up, found within the list's length.
    QSet<long long> used;
    for (const ServerMonitorStruct& s : servers) used.insert(s.key);
    long long key = 0;
    while (used.contains(key)) ++key;
    return key;
}

bool giveRepeatedKeysFreshOnes(QList<ServerMonitorStruct>& servers) {
    QSet<long long> seen;
    bool changed = false;
    for (ServerMonitorStruct& s : servers) {
        if (seen.contains(s.key)) {
            const long long fresh = freshServerKey(servers, std::numeric_limits<long long>::min());
            qWarning().noquote().nospace()
                << "Server " << maskedServerName(s.serverName) << " repeats key " << s.key << ": given key " << fresh;
            s.key = fresh;
            changed = true;
        }
        seen.insert(s.key);
    }
    return changed;
}

int clampedRefreshInterval(int seconds) { return std::clamp(seconds, kMinRefreshInterval, kMaxRefreshInterval); }

bool clampRefreshIntervals(QList<ServerMonitorStruct>& servers) {
    bool changed = false;
    for (ServerMonitorStruct& s : servers) {
        const int held = clampedRefreshInterval(s.refreshInterval);
        if (held == s.refreshInterval) continue;
        qWarning().noquote().nospace() << "Server " << maskedServerName(s.serverName) << " refresh interval "
                                       << s.refreshInterval << " s is outside " << kMinRefreshInterval << ".."
                                       << kMaxRefreshInterval << ": " << held << " s used";
        s.refreshInterval = held;
        changed = true;
    }
    return changed;
}

bool tidyLoadedServers(QList<ServerMonitorStruct>& servers) {
    const bool intervals = clampRefreshIntervals(servers);
    const bool keys = giveRepeatedKeysFreshOnes(servers);
    return intervals || keys;
}

}  // namespace serverMonitor
