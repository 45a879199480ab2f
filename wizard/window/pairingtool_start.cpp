/*
 * Runs the configuration tool from its single-copy lock to its closed log. runProgram creates the
 * application object, and startProgram takes the lock and then opens the log and the window. After
 * the event loop the window is deleted before finishProgram stops the listener, frees the lock and
 * ends the log. The lock comes first, so a refused copy opens neither log nor window and leaves
 * with code 1.
 */
#include "pairingtool_start.h"

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "MainWindow.h"
#include "common/desktop_info.h"
#include "common/lock_folder.h"
#include "common/logger.h"
#include "common/unix_signals.h"
#include "multicast_message_controller.h"
#include "window_geometry.h"
#include "window_hooks.h"
#include "wizard_log_start.h"

namespace pairingtool {

QString lockPath() { return common::lockFolder() + QStringLiteral("/TavriConfigWizard.lock"); }

bool takeSingleCopyLock(QLockFile& lock) {
    if (lock.tryLock(100)) return true;
    // The hook can be replaced, and calling an empty std::function would throw, so it is tested
    // first.
    if (windowHooks().warning)
        windowHooks().warning(QString(),
                              QStringLiteral("You already have this app running.\r\nOnly one instance is allowed."));
    return false;
}

MainWindow* openWindow() {
    wizardlog::initLogging(QStringLiteral("pairingtool"));
    qInfo("Config Tool Version : [%s]", wizardengine::kConfigVersion);
    MainWindow* window = MainWindow::getInst();
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setWindowTitle(QStringLiteral("Tesk Korv Suite \u2013 Configuration Tool"));
    qApp->setStyleSheet(
        QStringLiteral("QToolTip{background-color:rgb(36, 55, 72);color: rgb(255,255,255); border : none;}"));
    const WindowGeometry g = windowGeometryFor(QGuiApplication::primaryScreen()->availableGeometry());
    window->setMinimumSize(g.minimum);
    window->setMaximumSize(g.maximum);
    window->move(g.topLeft);
    window->show();
    // The native window handle is null until the window has been created, so this has to follow
    // show().
    if (window->windowHandle()) window->windowHandle()->setScreen(QGuiApplication::primaryScreen());
    QApplication::setWindowIcon(
        QIcon(QStringLiteral(":/Application_Phase3/resources/tesk-images/appicon/Application_64.png")));
    return window;
}

MainWindow* start(QLockFile& lock) { return takeSingleCopyLock(lock) ? openWindow() : nullptr; }

namespace {

QLockFile& programLock() {
    // One object for the whole process: finishProgram must unlock the same lock that startProgram
    // took, and destroying a QLockFile releases it.
    static QLockFile lock(lockPath());
    return lock;
}

}  // namespace

MainWindow* startProgram() { return start(programLock()); }

void finishProgram() {
    // Stopped here, not among the statics at exit: by then the log and the
    // application are gone and its stop would log through a destroyed log.
    multicast::MulticastMessageController::getInst()->stop();
    programLock().unlock();
    // Logged before finishLogging, so that this line still reaches the log.
    qInfo("Config Tool closed");
    logger::finishLogging();
}

void endOnUnixSignals(MainWindow& window) {
    // The QPointer turns null once the window is deleted, so a signal handled after that is logged
    // and nothing more.
    onUnixSignal([target = QPointer<MainWindow>(&window)](int number) {
        qInfo("Signal %d: the program ends", number);
        if (target) target->endOnSignal();
    });
}

int runProgram(int argc, char** argv, const std::function<void(MainWindow&)>& started) {
    wayland_desktop_param();
    QCoreApplication::setApplicationName(QStringLiteral("Tesk Korv Suite Configuration Tool"));
    // Before any thread starts, so that none of them takes the signals.
    catchUnixSignals({SIGTERM, SIGINT, SIGHUP});
    int rc = 0;
    {
        // The inner block ends the application object's life after finishProgram but before the
        // return.
        QApplication app(argc, argv);
        MainWindow* window = startProgram();
        if (!window) return 1;
        endOnUnixSignals(*window);
        if (started) started(*window);
        rc = app.exec();
        // No widget outlives the application object.
        delete window;
        finishProgram();
    }
    return rc;
}

}  // namespace pairingtool
