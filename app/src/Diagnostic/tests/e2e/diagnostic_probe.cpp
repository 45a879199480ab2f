// The diagnostic page with the real service link on the fixed loopback
// ports, offscreen, driven line by line from standard input:
//   visit                 a page visit; answers when the port situation came
//   run <command> <port>  Execute with the command index and the port item
//                         index; answers when the command's status came
// Each answer is a block of "key<TAB>value" lines ended by "done"; line
// feeds inside a value are written as "|".
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStandardItemModel>
#include <QTextEdit>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "DiagnosticCustomWidget.h"
#include "HDMICECController.h"
#include "NetworkMonitor.h"
#include "TeskToast.h"
#include "servicemanager.h"

namespace {

constexpr int kPatienceMs = 60000;  // the service paces its driver calls

void put(const char* key, const QString& value) {
    QString v = value;
    v.replace('\n', '|');
    std::printf("%s\t%s\n", key, qPrintable(v));
}

class Probe {
public:
    explicit Probe(DiagnosticCustomWidget* page) : page_(page) {
        QObject::connect(hdmicec::HDMICECController::getInst(),
                         &hdmicec::HDMICECController::notifyWMICommandErrorOutput, [this](int) { ++statuses_; });
    }

    void command(const std::string& line) {
        if (line == "visit") {
            const int before = statuses_;
            page_->onPageRefresh();
            put("answered", waitForStatus(before) ? "yes" : "no");
            auto* ports = page_->findChild<QComboBox*>("HdmiPortComboBox");
            QStringList items;
            for (int i = 0; i < ports->count(); ++i) items << ports->itemText(i);
            put("ports", items.join(';'));
            put("connected", page_->statusModel()->index(1, 1).data().toString());
            put("count", page_->statusModel()->index(0, 1).data().toString());
        } else if (line.rfind("run ", 0) == 0) {
            int command = -1, port = -1;
            std::sscanf(line.c_str(), "run %d %d", &command, &port);
            page_->findChild<QComboBox*>("CecCmdComboBox")->setCurrentIndex(command);
            page_->findChild<QComboBox*>("HdmiPortComboBox")->setCurrentIndex(port);
            for (TeskToast* t : page_->findChildren<TeskToast*>()) delete t;
            const int before = statuses_;
            page_->findChild<QPushButton*>("ExecuteBtn")->click();
            put("answered", waitForStatus(before) ? "yes" : "no");
            put("readable", page_->findChild<QTextEdit*>("HumanRedableOutput")->toPlainText());
            put("status", page_->findChild<QTextEdit*>("ErrorOutput")->toPlainText());
            QStringList toasts;
            for (TeskToast* t : page_->findChildren<TeskToast*>()) toasts << t->findChild<QLabel*>("Text")->text();
            put("toasts", toasts.join(';'));
        } else {
            put("unknown", QString::fromStdString(line));
        }
        std::printf("done\n");
        std::fflush(stdout);
    }

private:
    bool waitForStatus(int before) {
        QDeadlineTimer deadline(kPatienceMs);
        while (statuses_ == before && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return statuses_ > before;
    }

    DiagnosticCustomWidget* page_;
    int statuses_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    networkmonitor::NetworkMonitor monitor;
    servicemanager link(loopback::kDesktopPort, loopback::kServicePort, {}, &monitor);
    DiagnosticCustomWidget page;
    page.show();
    Probe probe(&page);
    std::printf("ready %u\n", static_cast<unsigned>(::getuid()));
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) probe.command(line);
    return 0;
}
