// pairingtool: one copy per user session, its log in the user's data
// folder, the frameless wizard window on the primary screen.
#include <QApplication>

#include "MainWindow.h"
#include "common/desktop_info.h"
#include "pairingtool_start.h"

int main(int argc, char* argv[]) {
    wayland_desktop_param();
    QCoreApplication::setApplicationName(QStringLiteral("Tesk Korv Suite Configuration Tool"));
    int rc = 0;
    {
        QApplication app(argc, argv);
        MainWindow* window = pairingtool::startProgram();
        if (!window) return 1;
        rc = app.exec();
        // No widget outlives the application object.
        delete window;
        pairingtool::finishProgram();
    }
    return rc;
}
