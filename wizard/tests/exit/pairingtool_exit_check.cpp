// pairingtool_exit_check WAY
//
// pairingtool as its main() runs it, ended one way once its window is up:
// "close" presses the title bar's close button, "tray" the tray menu's
// Exit, "signal" sends SIGTERM to the process itself. "close-then-signal"
// first runs the wizard on two fake devices at 127.0.0.5 and .7 (inside
// the caller's network namespace), presses Close while A reboots out of
// persistent display for 90 s, and sends SIGTERM half a second later. The
// exit status is the program's own.
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <string>

#include "MainWindow.h"
#include "pairingtool_start.h"
#include "wizard_test_support.h"

using namespace std::chrono_literals;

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

// Runs `step` every 50 ms until it returns true.
void every50ms(QObject* context, std::function<bool()> step) {
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (step()) timer->deleteLater();
    });
    timer->start(50);
}

void closeThenSignal(MainWindow& window) {
    auto* a = new wizardtest::FakeDevice("127.0.0.5", &window);
    auto* b = new wizardtest::FakeDevice("127.0.0.7", &window);
    a->playDevice("0123456789abcdef0123456789abcdef", "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 250ms, 90s);
    b->playDevice("fedcba9876543210fedcba9876543210", "hall", 1, 1, {QStringLiteral("PANEL-hall")}, 250ms, 1s);
    auto* table = window.findChild<QTableView*>(QStringLiteral("tableViewKYBDiscovery"));
    every50ms(&window, [&window, a, table] {
        QAbstractItemModel* model = table->model();
        if (model->rowCount() < 2) return false;
        for (int row = 0; row < 2; ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
        if (auto* next = window.findChild<QAbstractButton*>(QStringLiteral("pushButton_Next"))) next->click();
        // Close once the wizard holds A's answer to the order (A owes nothing
        // before it), not once A reboots: the answer may still be on its way.
        every50ms(&window, [&window, a] {
            if (!a->rebooting() ||
                !window.engine().owedPersistentDisplay().contains(QStringLiteral("KYB(127.0.0.5)")))
                return false;
            endOneWay(window, "close");
            QTimer::singleShot(500, &window, [] { ::kill(::getpid(), SIGTERM); });
            return true;
        });
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string way = argc > 1 ? argv[1] : "";
    return pairingtool::runProgram(argc, argv, [way](MainWindow& window) {
        QTimer::singleShot(0, &window, [&window, way] {
            if (way == "close-then-signal")
                closeThenSignal(window);
            else
                endOneWay(window, way);
        });
    });
}
