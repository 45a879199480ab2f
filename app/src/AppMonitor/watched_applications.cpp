/*
 * Sorts the stored application list into watched and kept entries, and tells whether two lists
 * differ in their settings. Both work on the lists handed in and change neither.
 */
#include "watched_applications.h"

#include <QDebug>
#include <QSet>
#include <cstring>

namespace appMonitor {

// Walks the list once in file order, so the first entry of a name wins. Every entry lands in
// exactly one of the two lists. With limit 2, the names A, A, B, C give watched A, B and kept A,
// C.
StoredApplications splitStoredApplications(const QList<WDTApplicationData>& stored, int limit) {
    StoredApplications split;
    QSet<QString> names;
    for (const WDTApplicationData& app : stored) {
        const QString name = app.getName();
        if (names.contains(name)) {
            qWarning().noquote() << "Application" << name << "is listed more than once: watched once";
            split.kept.append(app);
        } else if (split.watched.size() >= limit) {
            split.kept.append(app);
        } else {
            // Only watched names are remembered, and the duplicate test comes before the limit
            // test, so a repeat of a watched name is logged even when the list is full.
            names.insert(name);
            split.watched.append(app);
        }
    }
    if (stored.size() - split.watched.size() > 0)
        qWarning().noquote().nospace() << "Application list holds " << stored.size() << " entries: only the first "
                                       << limit << " applications are watched";
    return split;
}

namespace {

bool sameSettings(const Wdt_Application& a, const Wdt_Application& b) {
    return a.TimeOutValue == b.TimeOutValue && a.MonitoringEnabled == b.MonitoringEnabled &&
           a.LedMonitoringEnabled == b.LedMonitoringEnabled && a.FailureMax == b.FailureMax &&
           a.FirstFailureFlag == b.FirstFailureFlag && std::strncmp(a.Name, b.Name, sizeof a.Name) == 0 &&
           std::strncmp(a.Path, b.Path, sizeof a.Path) == 0;
}

}  // namespace

// Compares position by position: the same applications in another order count as different.
bool sameStoredSettings(const QList<WDTApplicationData>& a, const QList<WDTApplicationData>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameSettings(*a[i].getApp(), *b[i].getApp())) return false;
    return true;
}

}  // namespace appMonitor
