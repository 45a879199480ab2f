// pairingtool_exit_check WAY
//
// pairingtool as its main() runs it, ended one way once its window is up:
// "close" presses the title bar's close button, "tray" the tray menu's
// Exit, "signal" sends SIGTERM to the process itself. The exit status is
// the program's own.
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <string>

#include "MainWindow.h"
#include "pairingtool_start.h"

namespace {

void endOneWay(MainWindow& window, const std::string& way) {
    if (way == "close") {
        if (auto* button = window.findChild<QAbstractButton*>(QStringLiteral("closebutton"))) button->click();
    } else if (way == "tray") {
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == QStringLiteral("Exit")) action->trigger();
    } else if (way == "signal") {
        ::kill(::getpid(), SIGTERM);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string way = argc > 1 ? argv[1] : "";
    return pairingtool::runProgram(argc, argv, [way](MainWindow& window) {
        QTimer::singleShot(0, &window, [&window, way] { endOneWay(window, way); });
    });
}
