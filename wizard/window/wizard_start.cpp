/*
 * Starts and ends the wizard around an event loop that the caller runs. startWizard takes the lock
 * before it opens the log and the window, so a second copy shows a box and gets null. finishWizard
 * stops the listener and frees the same static lock.
 */
#include "wizard_start.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLockFile>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include "MainWindow.h"
#include "common/logger.h"
#include "multicast_message_controller.h"
#include "window_geometry.h"
#include "wizard_log_start.h"

namespace wizardstart {
namespace {

QLockFile& lockFile() {
    static QLockFile lock(QDir::tempPath() + QStringLiteral("/TavriConfigWizard.lock"));
    return lock;
}

}  // namespace

MainWindow* startWizard() {
    // Connected before the lock is tried, so the log is finished on aboutToQuit whichever way the
    // start goes.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &logger::finishLogging);
    // Waits up to 100 ms for the lock before giving up.
    if (!lockFile().tryLock(100)) {
        QMessageBox box(QMessageBox::Warning, QString(),
                        QStringLiteral("You already have this app running.\r\nOnly one instance is allowed."));
        box.exec();
        return nullptr;
    }
    wizardlog::initLogging(QStringLiteral("pairingtool"));
    qInfo("Config Tool Version : [%s]", wizardengine::kConfigVersion);
    MainWindow* window = MainWindow::getInst();
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setWindowTitle(QStringLiteral("Tesk Korv Suite \u2013 Configuration Tool"));
    qApp->setStyleSheet(
        QStringLiteral("QToolTip{background-color:rgb(36, 55, 72);color: rgb(255,255,255); border : none;}"));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const WindowGeometry g = windowGeometryFor(available);
    window->setMinimumSize(g.minimum);
    window->setMaximumSize(g.maximum);
    window->move(g.topLeft);
    window->show();
    // show() has created the native window by now; before it the handle would be null.
    if (window->windowHandle()) window->windowHandle()->setScreen(QGuiApplication::primaryScreen());
    QApplication::setWindowIcon(
        QIcon(QStringLiteral(":/Application_Phase3/resources/tesk-images/appicon/Application_64.png")));
    return window;
}

void finishWizard() {
    // Stopped before the unlock, so another copy cannot take the lock until this stop has
    // returned.
    multicast::MulticastMessageController::getInst()->stop();
    lockFile().unlock();
}

}  // namespace wizardstart
