// The application monitor page on a real X server (a virtual one), on an
// emulated board with three stored applications: one running, one not
// running and one not monitored. Saved as a screenshot and checked for what
// a person would see. Runs inside boardemu-nsrun --pid (the running
// application is a process of its own).
//   panelapp_appmonitor_screenshot OUT.png
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QList>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AppMonitorCustomWidget.h"
#include "AppMonitorModel.h"
#include "AppMonitorPainting.h"
#include "TeskButton.h"
#include "TeskToolTip.h"
#include "TeskTextIconButton.h"
#include "XMLReadWriteController.h"
#include "common/program_directory.h"
#include "common/xml_file_type.h"
#include "emu/profiles.h"
#include "program_folder.h"
#include "hang_report.h"
#include "screen_checks.h"

// Drives the monitor page through three states in one process and checks the pixels of a saved
// picture of each: the filled list, the status legend shown over it, and both tabs with an empty
// list. Setup runs in a fixed order: the board is activated, its settings and the watched process
// are put in place, the stored list is filled, and only then is the page built. Widget positions
// come from the live page while colours come from the picture, so the layout must not change
// between a picture and its checks. Checks collect failures instead of stopping, and the total
// decides the exit code.
extern char** environ;

namespace {

// The directory as the watched programs see it, without the board's root in front. The stored
// entries and the process's argv[0] both use this form; only file operations prepend board.root().
const std::string kAppDir = "/usr/lib/Brivanta/watched";

using Checks = kittest::ScreenChecks;

// Every entry has its LED flag on, also the unmonitored one; the LED switch check for row 2
// depends on that.
appMonitor::WDTApplicationData stored(const QString& name, bool monitoring, int timeOut, int failureMax) {
    appMonitor::WDTApplicationData d(name, QString::fromStdString(kAppDir));
    d.setTimeOutValue(timeOut);
    d.setFailureMax(failureMax);
    d.setMonitoringEnabled(monitoring);
    d.setLedMonitoringEnabled(true);
    return d;
}

// The watched program, started from its place in the board tree.
pid_t startWatched(const emu::Board& board, const std::string& name) {
    // Two paths name the same program: the file to execute lies below the board's root, while
    // argv[0] carries the path without the root, matching the stored entry. The link gives the
    // fixture the application's name. create_symlink throws if the link is already there, so a
    // name can be started once per board.
    const std::string dir = board.root() + kAppDir;
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink(APPWATCH_FIXTURE, dir + "/" + name);
    std::string argv0 = kAppDir + "/" + name;
    char* argv[] = {argv0.data(), nullptr};
    pid_t pid = -1;
    const std::string file = dir + "/" + name;
    if (::posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    return pid;
}

// Polls about every 20 ms. QTest::qWait runs the event loop between tries, so queued signals and
// repaints arrive while waiting; a plain sleep would hold them back. The condition is tried before
// the clock is read, so it gets at least one try, and a slow condition can overrun the limit.
bool waitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace

// Exit codes: 0 when every check passed, 1 when a check or a setup step failed, 2 for wrong
// arguments or when not run under boardemu-nsrun.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    kittest::reportHangAfter(std::chrono::seconds(200));  // ctest stops it at 300 s
    std::ifstream init("/proc/1/cmdline");
    std::string init0;
    // The arguments in cmdline are separated by NUL bytes, so reading up to the first one gives
    // argv[0] of process 1 alone. If the file cannot be read the string stays empty and the run is
    // refused as well.
    std::getline(init, init0, '\0');
    if (init0.find("boardemu-nsrun") == std::string::npos) {
        std::fprintf(stderr, "run under boardemu-nsrun --pid\n");
        return 2;
    }

    emu::Board board = emu::createTemporaryBoard("empty");
    board.activate();
    panelapp::emulated::placeProgramFolder(board, ::getuid(), ::getgid());
    // Written before the page exists, with all three flags on; the checks below expect both tabs
    // and a visible LED column.
    board.writeFile(common::programDirectory().toStdString() + "/Dependency.settings.xml",
                    "<PltDependencySetting PlatformCapable=\"1\" IsHardwareLEDSupports=\"1\" "
                    "ServerMonitorCapability=\"1\"/>\n");
    // Only this one of the three stored applications gets a process. viewer.bin is monitored but
    // never started, which is what makes its row NOT_RUNNING.
    const pid_t player = startWatched(board, "amp-player");
    if (player <= 0) {
        std::fprintf(stderr, "cannot start the watched program\n");
        return 1;
    }

    // The inner block ends the window and the QApplication before the watched process is killed
    // and the board's tree is removed; rc is declared outside it to carry the result past that
    // point.
    int rc = 0;
    {
        QApplication app(argc, argv);
        if (!kittest::applyKitStyle(app)) return 1;
        auto* store = data::XMLReadWriteController::Inst();
        // The order here is the row order the checks rely on: rows 0, 1 and 2 are compared with
        // names[] and dots[] by index, and row 2 is treated as the unmonitored one throughout.
        store->setXmlAppData({stored("amp-player", true, 120, 3), stored("viewer.bin", true, 60, 0),
                              stored("amp-logger", false, 300, 10)});

        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setObjectName("contentwidget");
        window.setStyleSheet("#contentwidget{background-color: #262626;}");
        // Frameless and at the screen's origin, so no title bar shifts the page.
        window.setGeometry(0, 0, 1280, 688);
        auto* page = new AppMonitorCustomWidget(&window);
        page->setGeometry(0, 0, 1280, 688);
        window.show();
        auto* table = page->findChild<QTableView*>("appmonitorTable");
        AppMonitorModel* model = page->model();
        const bool running = waitFor(
            [&] {
                // The row count is tested first, so the states are read only once all three rows
                // exist. On a time-out the run goes on: the picture is still saved and shows which
                // state was missing, and the failure is counted below.
                const auto state = [&](int row) { return model->index(row, AppMonitorModel::ColState).data().toInt(); };
                return model->rowCount() == 3 && state(0) == RUNNING && state(1) == NOT_RUNNING &&
                       state(2) == NOT_MONITORING;
            },
            15000);
        QTest::qWait(300);

        const QImage shot = kittest::saveScreen(argv[1]);
        if (shot.isNull()) return 1;

        Checks c(shot);
        c.expect(running, "states found: running, not running, not monitored");
        auto* tabs = page->findChild<QTabWidget*>("tabWidget");
        c.expect(tabs->count() == 2 && tabs->tabText(0) == "Application Monitor" &&
                     tabs->tabText(1) == "Remote Server Monitor",
                 "two tabs");
        c.expect(tabs->tabBar()->isVisible(), "tab bar shown");
        // The server tab has widgets of the same names: look in the application tab.
        QWidget* appTab = page->findChild<QWidget*>("appmonitor_tab");
        auto* label = appTab->findChild<QLabel*>("label");
        c.visibleText(label, "All Applications", label->text());
        auto* viewLogs = appTab->findChild<TeskTextIconButton*>("viewLogs");
        c.visibleText(viewLogs, "View Logs", viewLogs->text());
        c.showsColour(viewLogs, viewLogs->rect(), QColor("#248DFF"), "View Logs text", 60);
        for (const auto& [name, text] : {std::pair{"btnRemoveApp", "Remove"}, std::pair{"btnAddApp", "Add"},
                                         std::pair{"btnMonitorAll", "Start Monitoring All"}}) {
            auto* b = appTab->findChild<TeskButton*>(name);
            c.visibleText(b, text, b->text());
        }
        auto* add = appTab->findChild<TeskButton*>("btnAddApp");
        c.colourAt(add, QPoint(8, add->height() / 2), QColor("#006CE1"), "Add button fill");
        auto* monitorAll = appTab->findChild<TeskButton*>("btnMonitorAll");
        // Sampled 3 pixels below the top edge, inside the outline. The colour must be neither the
        // palette's button colour nor the blue fill of Add, since either would mean a filled
        // button.
        c.expect(c.at(monitorAll, QPoint(monitorAll->width() / 2, 3)) != add->palette().color(QPalette::Button) &&
                     c.at(monitorAll, QPoint(monitorAll->width() / 2, 3)) != QColor("#006CE1"),
                 "Monitor All is outlined, not filled");
        c.showsColour(monitorAll, monitorAll->rect(), QColor("#248DFF"), "Monitor All outline and text", 30);
        auto* remove = appTab->findChild<TeskButton*>("btnRemoveApp");
        c.expect(!remove->isEnabled(), "Remove disabled without a selection");
        c.expect(!page->emptyPanel()->isVisible(), "no empty-list panel");
        c.expect(table->isVisible() && !table->isColumnHidden(AppMonitorModel::ColLed), "table with the LED column");

        // Header titles and the information icons.
        QHeaderView* header = table->horizontalHeader();
        for (int section : {2, 3, 4, 5, 6}) {
            // The section's position is taken relative to the header's viewport, the same widget
            // handed to the check, so the rectangle stays right if the header is scrolled.
            const QRect r(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
            c.showsColour(header->viewport(), r, Qt::white,
                          "header " + model->headerData(section, Qt::Horizontal).toString(), 30);
        }

        // Rows: names, state dots, editors and switches.
        const char* names[] = {"amp-player", "viewer.bin", "amp-logger"};
        // By row: running, not running, not monitored.
        const char* dots[] = {"#248DFF", "#FAE57D", "#666666"};
        QWidget* viewport = table->viewport();
        for (int row = 0; row < 3; ++row) {
            const QRect nameCell = table->visualRect(model->index(row, AppMonitorModel::ColName));
            c.expect(model->index(row, AppMonitorModel::ColName).data().toString() == names[row],
                     QStringLiteral("row %1 name").arg(row));
            // The vertical centre comes from the page's own painting helpers, as do the switch
            // rectangles below, so a changed row height needs no new numbers here.
            const int cy = appmonitorpaint::centre(nameCell).y();
            c.colourAt(viewport, QPoint(nameCell.left() + 24, cy), QColor(dots[row]),
                       QStringLiteral("state dot of %1").arg(names[row]), 8);
            c.showsColour(viewport, QRect(nameCell.left() + 42, nameCell.top(), 120, nameCell.height()),
                          QColor(245, 245, 245), QStringLiteral("name %1").arg(names[row]), 40);
            const QRect timeOut = table->visualRect(model->index(row, AppMonitorModel::ColTimeOut));
            // The insets cut the cell down to its middle part. The unmonitored row is expected in
            // the darker grey.
            c.showsColour(viewport, timeOut.adjusted(45, 14, -35, -14), row == 2 ? QColor("#666666") : QColor("#CCCCCC"),
                          QStringLiteral("time-out box of %1").arg(names[row]), 30);
            const QRect monitor =
                appmonitorpaint::switchRect(table->visualRect(model->index(row, AppMonitorModel::ColMonitor)));
            // Monitoring is off in row 2, so its switch is looked for by its white outline; the
            // other two are on and are sampled for their blue fill.
            if (row == 2) {
                c.showsColour(viewport, monitor, Qt::white, QStringLiteral("monitor switch outline of %1").arg(names[row]),
                              30);
            } else {
                c.colourAt(viewport, QPoint(monitor.left() + 8, monitor.center().y()), QColor("#006CE1"),
                           QStringLiteral("monitor switch of %1").arg(names[row]), 8);
            }
            // Row 2 has its LED flag on in the store, yet grey is expected: without monitoring the
            // LED switch is not shown in blue.
            const QRect led = appmonitorpaint::switchRect(table->visualRect(model->index(row, AppMonitorModel::ColLed)));
            c.colourAt(viewport, QPoint(led.left() + 8, led.center().y()),
                       row == 2 ? QColor("#666666") : QColor("#006CE1"), QStringLiteral("LED switch of %1").arg(names[row]), 8);
        }
        // The status legend: "Running", "Not Running" and "Not Responding"
        // keep their descenders (ink under the baseline, inside the pop-up).
        TeskToolTip* legend = page->statusLegend();
        legend->show();
        legend->raise();
        QTest::qWait(200);
        // Cuts the last four characters, so out.png gives out-legend.png. The argument must
        // therefore end in a three-letter extension with its dot.
        const QString legendShot = QString::fromLocal8Bit(argv[1]).chopped(4) + "-legend.png";
        const QImage legendScreen = kittest::saveScreen(qPrintable(legendShot));
        const QRect legendRect(legend->mapToGlobal(QPoint(0, 0)), legend->size());
        int descenders = 0;
        for (QLabel* label : legend->findChildren<QLabel*>()) {
            // Of the letters in the legend's texts, "g" is the one looked for; a label without it
            // may have nothing below the baseline.
            if (!label->text().contains('g')) continue;
            ++descenders;
            const QFontMetrics fm = label->fontMetrics();
            const QRect r(label->mapToGlobal(QPoint(0, 0)), label->size());
            // Assumes one line of text centred vertically in the label. With a label 20 high at
            // top 100 and a font of ascent 12 and descent 4, the baseline is 100 + (20 - 16) / 2 +
            // 12 = 114, and rows 115 to 118 are searched for a light pixel. Pixels outside the
            // label or the pop-up do not count, so a cut-off descender fails.
            const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
            bool ink = false;
            for (int y = baseline + 1; y <= baseline + fm.descent() && !ink; ++y)
                for (int x = r.left(); x <= r.right() && !ink; ++x)
                    ink = r.contains(x, y) && legendRect.contains(x, y) && qGray(legendScreen.pixel(x, y)) > 120;
            c.expect(ink, "descender of \"" + label->text() + "\" shown");
        }
        // Without this count the loop would pass silently if no label had matched.
        c.expect(descenders == 3, "three legend texts with a descender");
        legend->hide();

        // The list emptied: each tab's empty-list notice and Add button sit
        // at the same place (two more pictures beside the first).
        QCursor::setPos(0, 799);  // no button under the pointer: none shows its hover look
        QList<int> all = {0, 1, 2};
        model->removeSelectedApps(all);
        QWidget* appEmpty = page->emptyPanel();
        // The removal is waited for, not assumed done on return: both the empty model and the
        // visible panel are needed before the next picture.
        const bool emptied = waitFor([&] { return model->rowCount() == 0 && appEmpty->isVisible(); }, 15000);
        c.expect(emptied, "the emptied list shows its notice");
        QTest::qWait(300);
        const QString base = QString::fromLocal8Bit(argv[1]).chopped(4);
        Checks emptyApps(kittest::saveScreen(qPrintable(base + "-empty.png")));
        tabs->setCurrentIndex(1);
        QWidget* serverEmpty = nullptr;
        // The panel is recognised by the toolButton inside it. If none is found the pointer stays
        // null, the next check fails, and the comparison of the two tabs is skipped.
        for (QDialog* d : tabs->widget(1)->findChildren<QDialog*>())
            if (d->findChild<TeskButton*>("toolButton")) serverEmpty = d;
        c.expect(serverEmpty && waitFor([&] { return serverEmpty->isVisible(); }, 5000), "the server tab shows its notice");
        QTest::qWait(300);
        Checks emptyServers(kittest::saveScreen(qPrintable(base + "-servers-empty.png")));
        if (emptied && serverEmpty) {
            // Screen coordinates make widgets of different tabs comparable. The application tab is
            // hidden by now, but a hidden widget keeps its geometry.
            const auto globalRect = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
            const QRect appAdd = globalRect(appEmpty->findChild<TeskButton*>("toolButton"));
            const QRect serverAdd = globalRect(serverEmpty->findChild<TeskButton*>("toolButton"));
            const QRect appHint = globalRect(appEmpty->findChild<QLabel*>("label"));
            const QRect serverHint = globalRect(serverEmpty->findChild<QLabel*>("label"));
            std::printf("Add %d,%d %dx%d and %d,%d %dx%d; notices centred at %d,%d and %d,%d\n", appAdd.x(), appAdd.y(),
                        appAdd.width(), appAdd.height(), serverAdd.x(), serverAdd.y(), serverAdd.width(),
                        serverAdd.height(), appHint.center().x(), appHint.center().y(), serverHint.center().x(),
                        serverHint.center().y());
            // Each panel is centred in its tab; their sizes differ by their
            // texts, so a centre may round a pixel apart.
            const auto near = [](QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1; };
            c.expect(appAdd.size() == serverAdd.size() && near(appAdd.center(), serverAdd.center()),
                     "Add at the same place on both tabs");
            c.expect(near(appHint.center(), serverHint.center()), "the notices centred at the same place on both tabs");
            // On the screen: each Add button's fill where the other tab has it.
            emptyApps.colourAt(serverEmpty->findChild<TeskButton*>("toolButton"), QPoint(8, appAdd.height() / 2),
                               QColor("#006CE1"), "application tab's Add at the server tab's place");
            // The check is crosswise: each picture is sampled where the other tab's button lies,
            // so blue in both means that the buttons overlap on the screen.
            emptyServers.colourAt(appEmpty->findChild<TeskButton*>("toolButton"), QPoint(8, serverAdd.height() / 2),
                                  QColor("#006CE1"), "server tab's Add at the application tab's place");
            // These two checkers keep their own counts; this line brings their failures into c,
            // which alone decides the exit code.
            c.expect(emptyApps.failed() == 0 && emptyServers.failed() == 0, "Add buttons on the screen");
        }
        std::printf("%d checks, %d failed; screenshot %s\n", c.count(), c.failed(), argv[1]);
        rc = c.failed() == 0 ? 0 : 1;
        // Deleted while the QApplication still lives; Qt takes the page out of its parent's
        // children, so the window does not delete it again.
        delete page;
    }
    ::kill(player, SIGKILL);
    int status = 0;
    ::waitpid(player, &status, 0);
    std::error_code ec;
    // The error-code form does not throw on a file system error, so a failed clean-up leaves the
    // result of the checks as it is.
    std::filesystem::remove_all(board.root(), ec);
    return rc;
}
