// panelapp: the desktop application of the board suite.
#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "TeskApiController.h"
#include "WatchdogCustomWidget.h"
#include "XMLReadWriteController.h"
#include "common/command_line.h"
#include "common/desktop_info.h"
#include "common/lock_folder.h"
#include "common/logger.h"
#include "common/schema_check.h"
#include "common/unix_signals.h"
#include "servicemanager.h"
#ifdef BOARD_EMULATION
#include "BenchOptions.h"
#include "ScreenshotWalk.h"
#endif

namespace {
// One instance per machine: the lock is let go when the process ends. A lock
// file that cannot be made reads as a second start.
constexpr int kLockWaitMs = 100;
constexpr std::chrono::seconds kSchemaLibraryIdle{5};
}  // namespace

void showAppAlreadyExistDialog() {
    QMessageBox box(QMessageBox::Warning, QString(), "You already have this app running.\r\nOnly one instance is allowed.");
    box.exec();
}

[[noreturn]] void showNotSupportDialog() {
    const QString text = "Tesk Korv Suite is not supported on your current platform.";
    QMessageBox box(QMessageBox::Warning, "Unsupported Platform", text);
    if (box.exec() == QMessageBox::Ok) qInfo("%s", qPrintable(text));
    std::exit(0);
}

// Where the service could not tell whether the board is supported: its
// model check goes through boardlinkd, as panelapp's own board calls do.
[[noreturn]] void showServiceUnreachableDialog() {
    const QString text =
        "The board service cannot be reached: boardlinkd does not answer, so Tesk Korv Suite cannot tell "
        "whether this board is supported. Start boardlinkd (unit boardlinkd), then guardservice, then this "
        "program again.";
    qCritical("board service cannot be reached: the board API library did not register with boardlinkd");
    QMessageBox box(QMessageBox::Warning, "Board Service Unreachable", text);
    box.exec();
    std::exit(1);
}

// A settings check at the start gave no verdict (the schema library or its
// helper is missing, or the helper ended at it, stopped answering, or
// answered no verdict): what the files say is not known, so the start says
// so, naming the failure and where the log is, instead of going on from
// what could not be checked. A file not read for its own sake (its owner,
// its mode, a failed read) is not this: its page says so, and the rest works.
[[noreturn]] void showSettingsNotCheckedDialog(const std::string& why) {
    const QString text = QStringLiteral(
                             "Tesk Korv Suite could not check its settings files, so it cannot tell what they say "
                             "(%1). They are left as they are. Start this program again; if this persists, the "
                             "checks' helper boardschema-check (beside libboardschema.so.0) needs mending: the log "
                             "in %2 (the newest panelapp_Log_ file) says how it failed.")
                             .arg(QString::fromStdString(why), logger::logFolder());
    qCritical("settings cannot be checked: %s", why.c_str());
    QMessageBox box(QMessageBox::Warning, "Settings Cannot Be Checked", text);
    box.exec();
    std::exit(1);
}

// The capability flags could not be read (not a board without support):
// which pages the board has is not known until the file is mended.
[[noreturn]] void showFlagsNotReadDialog(const QString& note) {
    qCritical("capability flags not read: %s", qPrintable(note));
    QMessageBox box(QMessageBox::Warning, "Settings Cannot Be Read",
                    QStringLiteral("Tesk Korv Suite cannot tell which functions this board has. %1").arg(note));
    box.exec();
    std::exit(1);
}

namespace {
// A signal (a session's logout, Ctrl-C at a terminal, a service stop) ends
// the program as the tray's Exit does, but the watchdog stays as the
// operator set it: only the Exit turns it off.
bool g_endedBySignal = false;

void quitOnSignal(int number) {
    qInfo("Signal %d: the program ends", number);
    g_endedBySignal = true;
    // exit, not quit: the main window refuses a close it did not ask for.
    QCoreApplication::exit(0);
}
}  // namespace

// The watchdog goes off with the program (the service manager marks it off
// in the store's advanced settings and tells the service), then the log ends.
void cleanup() {
    if (!g_endedBySignal) servicemanager::getInst()->TriggerCleanup();
    logger::finishLogging();
}

namespace {
constexpr const char* kUsage =
    "usage: panelapp [Qt options]\n"
    "The board suite's desktop application: hardware information, fans, watchdog,\n"
    "application and server monitors, player failover. One copy per machine; it\n"
    "reaches the board through boardlinkd and the service guardservice.\n"
#ifdef BOARD_EMULATION
    "On an emulated board only:\n"
    "  --screenshots DIR  walk through the pages and save a picture of each in DIR\n"
    "  --with-wizard      with the failover page's wizard views\n"
    "  --on-request       take a picture when asked instead of walking\n"
    "  --first-paint FILE write the moment of the first paint to FILE (benchmark)\n"
    "  --cycle-pages MS   show each page in turn, MS apart (benchmark)\n"
    "  --page-log FILE    with --cycle-pages: append each shown page's key to FILE\n"
#endif
    ;

std::vector<cli::Option> options() {
    std::vector<cli::Option> known = cli::qtApplicationOptions();
#ifdef BOARD_EMULATION
    known.insert(known.end(), {{"--screenshots", true}, {"--with-wizard"}, {"--on-request"},
                                   {"--first-paint", true}, {"--cycle-pages", true},
                                   {"--page-log", true}});
#endif
    return known;
}
}  // namespace

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage, options(), cli::Scan::OptionsOnly)) return *exit;
    // Before any thread starts, so that none of them takes the signals.
    catchUnixSignals({SIGTERM, SIGINT, SIGHUP});
    // The settings' checks run in the schema helper process, started here so
    // it starts xerces-c while the application connects to the display (the
    // checks before the first paint need it). After the start, checks come
    // only with a save: the helper ends while none runs. panelapp itself
    // never maps xerces-c and its chain (about 9.5 MB, and the TLS libraries
    // in it could not be unloaded again).
    common::checkSchemasInHelperProcess();
    common::closeSchemaLibraryWhenIdle(kSchemaLibraryIdle);
    common::preloadSchemaLibrary();
    wayland_desktop_param();
    QApplication app(argc, argv);
    QApplication::setApplicationName("TESK Korv Suite");
    // Also during a box before the event loop: the box closes, its start's
    // path goes on to its end.
    onUnixSignal(quitOnSignal);
#ifdef BOARD_EMULATION
    std::unique_ptr<shots::ScreenshotWalk> walk = shots::ScreenshotWalk::fromArguments(QApplication::arguments());
    if (walk) walk->watchBoxes();
#endif
    // Static: let go at exit() too (the unsupported-platform box ends so).
    static QLockFile instanceLock(common::lockFolder() + "/MyApplication.lock");
    if (!instanceLock.tryLock(kLockWaitMs)) {
        showAppAlreadyExistDialog();
        return 1;
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, cleanup);
    logger::initLogging("panelapp");

    // The window's first use of the store reads every settings file; the
    // store stops at the first check without a verdict (a helper that goes
    // on answering, however slowly, is waited for), so this box comes once. A list it would
    // not read (its owner, its mode, a failed read) is left out alone: its
    // page says which file, why and the fix, and nothing writes it.
    const int uncheckedBefore = common::schemaChecksWithoutVerdict().count;
    MainWindow window;
    if (const common::SchemaChecksWithoutVerdict unchecked = common::schemaChecksWithoutVerdict();
        unchecked.count > uncheckedBefore)
        showSettingsNotCheckedDialog(unchecked.last);
    if (const QString note = data::XMLReadWriteController::Inst()->fileNote(XMLFileType::WDT_PLT_DEPENDENCY);
        !note.isEmpty())
        showFlagsNotReadDialog(note);
    if (!window.platformCapable()) {
        if (!teskapi::TeskApiController::getInst()->initialised()) showServiceUnreachableDialog();
        showNotSupportDialog();
    }
    // The watchdog page's settings changes reach the service through its
    // relay instance.
    QObject::connect(WatchdogCustomWidget::getInst(), &WatchdogCustomWidget::notifyWdtSettingChanged,
                     servicemanager::getInst(), &servicemanager::onAdvancedSettingChanged);

    QString style;
    QFile sheet(":/style.qss");
    if (sheet.open(QIODevice::ReadOnly)) {
        style = QString::fromLatin1(sheet.readAll());
        sheet.close();
    }
    app.setStyleSheet(style);
    window.resize(1280, 720);
#ifdef BOARD_EMULATION
    shots::applyBenchOptions(QApplication::arguments(), &window);
#endif
    window.showApplication();
#ifdef BOARD_EMULATION
    if (walk && walk->onRequest())
        walk->serveRequests(&window);
    else if (walk)
        walk->start(&window);
#endif
    return app.exec();
}
