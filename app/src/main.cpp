// panelapp: the desktop application of the board suite.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <cstdlib>
#include <memory>

#include "MainWindow.h"
#include "WatchdogCustomWidget.h"
#include "common/desktop_info.h"
#include "common/logger.h"
#include "servicemanager.h"
#ifdef BOARD_EMULATION
#include "BenchOptions.h"
#include "ScreenshotWalk.h"
#endif

namespace {
// One instance per machine: the lock is made before main runs and let go
// when the process ends. A lock file that cannot be made reads as a second
// start.
QLockFile instanceLock(QDir::tempPath() + "/MyApplication.lock");
constexpr int kLockWaitMs = 100;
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

// The watchdog goes off with the program (the service manager marks it off
// in the store's advanced settings and tells the service), then the log ends.
void cleanup() {
    servicemanager::getInst()->TriggerCleanup();
    logger::finishLogging();
}

int main(int argc, char** argv) {
    wayland_desktop_param();
    QApplication app(argc, argv);
    QApplication::setApplicationName("TESK Korv Suite");
#ifdef BOARD_EMULATION
    std::unique_ptr<shots::ScreenshotWalk> walk = shots::ScreenshotWalk::fromArguments(QApplication::arguments());
    if (walk) walk->watchBoxes();
#endif
    if (!instanceLock.tryLock(kLockWaitMs)) {
        showAppAlreadyExistDialog();
        return 1;
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, cleanup);
    logger::initLogging("panelapp");

    MainWindow window;
    if (!window.platformCapable()) showNotSupportDialog();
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
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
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
