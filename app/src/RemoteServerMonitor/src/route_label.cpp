/*
 * Finds the source address in the printed route and compares it with the snapshot's ports, giving
 * the first match in a fixed order.
 */
#include "route_label.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/kyb_ip_address.h"

namespace serverMonitor {

QString routeSourceAddress(const QString& ipOutput) {
    const QStringList words = ipOutput.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Stopping one word early keeps words[i + 1] in range; output ending in "src" gives an empty
    // address.
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i] == QLatin1String("src")) return words[i + 1];
    return {};
}

QString routeLabel(const QString& ipOutput, const PortSnapshot& ports) {
    const QString source = routeSourceAddress(ipOutput);
    if (source.isEmpty()) return {};
    if (ports.lan1Up && source == ports.lan1Address) return LANPORT_1;
    if (ports.lan2Up && source == ports.lan2Address) return LANPORT_2;
    if (ports.wifiUp && source == ports.wifiAddress) return WIFIPORT;
    return {};
}

}  // namespace serverMonitor
