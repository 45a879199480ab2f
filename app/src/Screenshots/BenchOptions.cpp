/*
 * Reads the benchmark options from the argument list and, when asked to, steps through the sidebar
 * from a repeating timer. applyBenchOptions hands the window to the first-paint report, checks the
 * interval and starts cyclePages, whose timer is a child of the window and ends with it. Each tick
 * asks shownEntries afresh, so entries hidden or shown meanwhile are taken into account.
 */
#include "BenchOptions.h"

#include <QFile>
#include <QTimer>
#include <memory>

#include "FirstPaintReport.h"
#include "MainWindow.h"
#include "SidebarItem.h"
#include "SidebarWidget.h"

namespace shots {

namespace {
// Smaller intervals are refused with a warning, not rounded up: 99 starts no cycling, 100 does.
constexpr int kShortestCycleMs = 100;

// "sidebarItem_failover" gives "failover". Without an underscore lastIndexOf returns -1, so the
// cut starts at 0 and the whole name is kept.
QString keyOf(const QString& objectName) { return objectName.mid(objectName.lastIndexOf(QLatin1Char('_')) + 1); }

// One line to the page log; an empty path logs nothing.
void logPage(const QString& path, const QString& key) {
    if (path.isEmpty()) return;
    QFile log(path);
    // Opened and closed for each line, so a reader can follow the file while the cycle runs;
    // Append keeps lines already there.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write((key + QLatin1Char('\n')).toUtf8()) < 0)
        qWarning("--page-log: %s cannot be written", qPrintable(path));
}

// Selects the next shown entry on each tick, the first one again after the last.
void cyclePages(MainWindow* window, int intervalMs, const QString& pageLog) {
    auto* timer = new QTimer(window);
    auto next = std::make_shared<qsizetype>(1);  // the first entry is shown at start
    QObject::connect(timer, &QTimer::timeout, window, [window, next, pageLog] {
        const QStringList keys = shownEntries(window);
        if (keys.isEmpty()) return;
        // The modulo covers a list that has shrunk since the last tick: with *next at 4 and three
        // keys left, 4 % 3 = 1 selects the second.
        const QString key = keys.at(*next % keys.size());
        window->sideBar()->notifycurrentWidgetChanged(key);
        logPage(pageLog, key);
        *next = (*next + 1) % keys.size();
    });
    // A first line with every page's key, then the page shown at start.
    QTimer::singleShot(0, window, [window, pageLog] {
        const QStringList keys = shownEntries(window);
        logPage(pageLog, keys.join(QLatin1Char(' ')));
        // value(0) yields an empty string when no entry is shown, where at(0) would be out of
        // range.
        logPage(pageLog, keys.value(0));
    });
    timer->start(intervalMs);
}

QString valueOf(const QStringList& arguments, const char* option) {
    const qsizetype at = arguments.indexOf(QLatin1String(option));
    // An option given as the last argument has no value and reads like an absent one.
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}
}  // namespace

QStringList shownEntries(const MainWindow* window) {
    QStringList keys;
    if (!window || !window->sideBar()) return keys;
    for (SidebarItem* item : window->sideBar()->items()) {
        // isHidden asks about the entry itself, so one inside a window not yet on screen still
        // counts.
        if (item->isHidden() || item->objectName() == QLatin1String("sidebarItem_drawer")) continue;
        keys << keyOf(item->objectName());
    }
    return keys;
}

void applyBenchOptions(const QStringList& arguments, MainWindow* window) {
    probes::reportFirstPaint(window, probes::firstPaintFile(arguments));
    const qsizetype at = arguments.indexOf("--cycle-pages");
    if (at < 0 || at + 1 >= arguments.size()) return;
    bool ok = false;
    const int intervalMs = arguments.at(at + 1).toInt(&ok);
    if (!ok || intervalMs < kShortestCycleMs) {
        qWarning("--cycle-pages: %s is not a number of milliseconds from %d on", qPrintable(arguments.at(at + 1)),
                 kShortestCycleMs);
        return;
    }
    cyclePages(window, intervalMs, valueOf(arguments, "--page-log"));
}

}  // namespace shots
