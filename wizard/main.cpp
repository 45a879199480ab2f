// pairingtool: one copy per user session, its log in the user's data
// folder, the frameless wizard window on the primary screen.
#include <QApplication>
#include <QLockFile>

#include "MainWindow.h"
#include "common/desktop_info.h"
#include "common/logger.h"
#include "pairingtool_start.h"

namespace {

QLockFile& lockFile() {
    static QLockFile lock(pairingtool::lockPath());
    return lock;
}

}  // namespace

int main(int argc, char* argv[]) {
    wayland_desktop_param();
    QCoreApplication::setApplicationName(QStringLiteral("Tesk Korv Suite Configuration Tool"));
    int rc = 0;
    {
        QApplication app(argc, argv);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &logger::finishLogging);
        MainWindow* window = pairingtool::start(lockFile());
        if (!window) return 1;
        rc = app.exec();
        // No widget outlives the application object.
        delete window;
    }
    lockFile().unlock();
    return rc;
}
