// The remote server monitor tab on a real X server (a virtual one): servers
// in the three states and both legends open, saved as a picture and checked
// for what a person would see.
//   servermonitor_tab_screenshot OUT.png   (inside boardemu-nsrun: the
//   tab's service link takes the service's loopback ports)
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "ManualClock.h"
#include "NetworkMonitor.h"
#include "TeskToolTip.h"
#include "emu/profiles.h"
#include "remoteservermonitorcustomwidget.h"
#include "remoteservermonitoremptydialog.h"
#include "hang_report.h"
#include "screen_checks.h"
#include "servermonitortabledelegate.h"
#include "servermonitortableheader.h"
#include "ui_remoteservermonitorcustomwidget.h"

namespace {

int failures = 0;

void expect(bool ok, const QString& what) {
    if (ok) return;
    ++failures;
    std::printf("FAIL %s\n", qPrintable(what));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A label with exactly this text, shown wholly on the screen inside `in`.
void shows(const QImage& screen, QWidget* in, const QString& text) {
    for (QLabel* label : in->findChildren<QLabel*>()) {
        if (label->text() != text) continue;
        const QRect r(label->mapToGlobal(QPoint(0, 0)), label->size());
        expect(label->isVisible() && screen.rect().contains(r), QStringLiteral("\"%1\" is not on screen").arg(text));
        return;
    }
    expect(false, QStringLiteral("no label \"%1\"").arg(text));
}

ServerMonitorStruct entry(const char* name, SERVER_STATE state, const char* led, int interval) {
    ServerMonitorStruct s;
    s.serverName = QString::fromLatin1(name);
    s.state = state;
    s.correspondingLed = QString::fromLatin1(led);
    s.monitoringEnabled = state != NOT_MONITORED;
    s.refreshInterval = interval;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    kittest::reportHangAfter(std::chrono::seconds(200));  // ctest stops it at 300 s
    emu::Board board = emu::createTemporaryBoard("empty");
    board.activate();
    int rc = 0;
    {
        QApplication app(argc, argv);
        if (!kittest::applyKitStyle(app)) return 1;
        ManualClock clock;  // the legends stay up

        networkmonitor::NetworkMonitor network;
        ServerTableDeps deps;
        deps.network = &network;
        deps.hardwareLedSupport = true;
        deps.serverMonitorSupport = false;  // the list is the picture's, no worker checks it
        RemoteServerMonitorCustomWidget tab(deps, nullptr);
        tab.setStyleSheet(QStringLiteral("RemoteServerMonitorCustomWidget { background-color: #262626; }"));
        tab.setAttribute(Qt::WA_StyledBackground);
        tab.resize(1100, 560);
        tab.move(40, 40);
        tab.show();
        if (!QTest::qWaitForWindowExposed(&tab)) {
            std::fprintf(stderr, "the tab was not shown\n");
            return 1;
        }
        tab.model()->updateServerList({entry("10.0.0.1", CONFIRMED, "LAN#1", 60),
                                       entry("www.example.com", NOT_CONFIRMED, "LAN#2", 300),
                                       entry("10.0.0.3:8080", NOT_MONITORED, "", 30),
                                       entry("10.0.0.4", CONFIRMED, "LAN#1", 60)});
        tab.connectivityLegend()->show();
        tab.ledLegend()->show();
        tab.ledLegend()->raise();
        QTest::qWait(300);

        const QImage shot = kittest::saveScreen(argv[1]);
        if (shot.isNull()) return 1;

        auto* ui = tab.form();
        shows(shot, &tab, QStringLiteral("All Addresses"));
        for (const char* text : {"Confirmed", "Not Confirmed", "Not Monitored"})
            shows(shot, tab.connectivityLegend(), QString::fromLatin1(text));
        for (const char* text : {"Solid Green - access to all address", "Alternate between Green and Amber - accss to only",
                                 "some addresses", "Solid Amber - no access to any address"})
            shows(shot, tab.ledLegend(), QString::fromLatin1(text));
        for (const char* text : {"Connectivity Status", "Network Status LED"})
            expect(tab.connectivityLegend()->title() == QLatin1String(text) || tab.ledLegend()->title() == QLatin1String(text),
                   QStringLiteral("no legend titled %1").arg(QLatin1String(text)));
        expect(tab.emptyDialog()->isHidden(), "the empty-list panel is shown over a list");
        expect(ui->titleButtonWidget->isVisible(), "the buttons are hidden");

        // The status dots: green, red, grey, each row's dot at 20..29 px in.
        QTableView* table = ui->remotemonitorTable;
        const QColor dots[] = {QColor(119, 195, 113), QColor(231, 91, 75), QColor(102, 102, 102), QColor(119, 195, 113)};
        for (int row = 0; row < 4; ++row) {
            const QRect cell = table->visualRect(table->model()->index(row, 2));
            const QPoint at = table->viewport()->mapToGlobal(QPoint(cell.left() + 24, (cell.top() + cell.bottom()) / 2));
            const QColor got = shot.pixelColor(at);
            // Where the connectivity legend (with its proxy note) lies over it, the dot is not seen.
            const QRect connLegend(tab.connectivityLegend()->mapToGlobal(QPoint(0, 0)), tab.connectivityLegend()->size());
            if (!connLegend.contains(at))
                expect(near(got, dots[row]), QStringLiteral("row %1's dot is %2").arg(row).arg(got.name()));
            // The monitoring switch: filled blue when on, open when off
            // (where no legend lies over it).
            const QRect sw = ServerMonitorTableDelegate::switchRect(table->visualRect(table->model()->index(row, 5)));
            const QPoint swAt = table->viewport()->mapToGlobal(QPoint(sw.left() + 10, sw.center().y()));
            const QRect ledLegend(tab.ledLegend()->mapToGlobal(QPoint(0, 0)), tab.ledLegend()->size());
            if (ledLegend.contains(swAt)) continue;
            const QColor swGot = shot.pixelColor(swAt);
            expect(near(swGot, QColor(0, 108, 225), 8) == (row != 2),
                   QStringLiteral("row %1's switch is %2").arg(row).arg(swGot.name()));
        }
        // The legends hang under the header's info marks.
        const int markX = int(tab.header()->mapToGlobal(tab.header()->getServerNamePixmapCenterPos().toPoint()).x());
        const QRect legend(tab.connectivityLegend()->mapToGlobal(QPoint(0, 0)), tab.connectivityLegend()->size());
        expect(std::abs(legend.center().x() - markX) <= 2, "the connectivity legend is not under its mark");

        std::printf("%s: %s\n", argv[1], failures ? "FAILED" : "all checks passed");
        rc = failures ? 1 : 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(board.root(), ec);
    return rc;
}
