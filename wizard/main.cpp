// pairingtool: one copy per user session, its log in the user's data
// folder, the frameless wizard window on the primary screen.
#include <QApplication>

#include "MainWindow.h"
#include "common/command_line.h"
#include "common/desktop_info.h"
#include "pairingtool_start.h"

namespace {
constexpr const char* kUsage =
    "usage: pairingtool [Qt options]\n"
    "The configuration tool: finds the suite's devices on the local network and pairs\n"
    "them for player failover, step by step in its window. One copy per user session;\n"
    "its log is in the user's data folder.\n";
}  // namespace

int main(int argc, char* argv[]) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage, cli::qtApplicationOptions())) return *exit;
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
