#include "server_log_text.h"

namespace serverMonitor {

QString maskedServerName(const QString& serverName) {
    const qsizetype scheme = serverName.indexOf(QLatin1String("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = serverName.size();
    for (const QChar stop : {QChar('/'), QChar('?'), QChar('#')}) {
        const qsizetype at = serverName.indexOf(stop, start);
        if (at >= 0 && at < end) end = at;
    }
    if (end == start) return serverName;
    // The last '@' of the authority ends the user information.
    const qsizetype at = serverName.lastIndexOf(QChar('@'), end - 1);
    if (at < start) return serverName;
    return serverName.left(start) + QStringLiteral("***") + serverName.mid(at);
}

}  // namespace serverMonitor
