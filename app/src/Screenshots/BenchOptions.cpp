#include "BenchOptions.h"

#include <QTimer>
#include <memory>

#include "FirstPaintReport.h"
#include "MainWindow.h"
#include "SidebarItem.h"
#include "SidebarWidget.h"

namespace shots {

namespace {
constexpr int kShortestCycleMs = 100;

QString keyOf(const QString& objectName) { return objectName.mid(objectName.lastIndexOf(QLatin1Char('_')) + 1); }

// Selects the next shown entry on each tick, the first one again after the last.
void cyclePages(MainWindow* window, int intervalMs) {
    auto* timer = new QTimer(window);
    auto next = std::make_shared<qsizetype>(1);  // the first entry is shown at start
    QObject::connect(timer, &QTimer::timeout, window, [window, next] {
        const QStringList keys = shownEntries(window);
        if (keys.isEmpty()) return;
        window->sideBar()->notifycurrentWidgetChanged(keys.at(*next % keys.size()));
        *next = (*next + 1) % keys.size();
    });
    timer->start(intervalMs);
}
}  // namespace

QStringList shownEntries(const MainWindow* window) {
    QStringList keys;
    if (!window || !window->sideBar()) return keys;
    for (SidebarItem* item : window->sideBar()->items()) {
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
    cyclePages(window, intervalMs);
}

}  // namespace shots
