// The screenshot walk's extra picture of the diagnostic page:
// "diagnostic-edid", after "Get EDID information" on HDMI Port 1. The
// command runs once the page lists its ports (the visit's port situation
// may still be on its way) and the picture waits for its status.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "DiagnosticCustomWidget.h"
#include "ScreenshotRegistry.h"
#include "StackedPageWidget.h"
#include "edid_answer.h"

namespace {

constexpr int kEdidCommand = 1;
constexpr int kPollMs = 100;
// The service runs one queued call per 5 s, its own start-up calls first,
// then the visit's port situation, then this command: about 20 s on a quiet
// machine, the rest for a busy one.
constexpr int kWaitMs = 120000;

// A command the service never queued (its one desktop call was taken by
// another) gets no answer at all: it is sent again after this long.
constexpr int kResendMs = 30000;

struct EdidStep {
    bool sent = false;
    QElapsedTimer sinceSent;
};

DiagnosticCustomWidget* diagnosticPage(shots::ShotContext& c) {
    return c.pages ? qobject_cast<DiagnosticCustomWidget*>(c.pages->content("diagnosticPage")) : nullptr;
}

// Runs the command when port 1 is listed and Execute is free; true when sent.
bool runEdidOnPort1(DiagnosticCustomWidget* page) {
    auto* ports = page->findChild<QComboBox*>("HdmiPortComboBox");
    auto* commands = page->findChild<QComboBox*>("CecCmdComboBox");
    auto* execute = page->findChild<QPushButton*>("ExecuteBtn");
    const int port1 = ports ? ports->findText("HDMI Port 1") : -1;
    if (port1 < 0 || !commands || commands->count() <= kEdidCommand || !execute || !execute->isEnabled()) return false;
    commands->setCurrentIndex(kEdidCommand);
    ports->setCurrentIndex(port1);
    execute->click();
    return true;
}

const bool registered = [] {
    auto step = std::make_shared<EdidStep>();
    return shots::registerPage(
        "diagnostic",
        {.before = {},
         .ready =
             [step](shots::ShotContext& c) {
                 DiagnosticCustomWidget* page = diagnosticPage(c);
                 return step->sent && page && diagnostic::showsEdidAnswer(page);
             },
         .waitMs = kWaitMs,
         .variants = {{"edid", [step](shots::ShotContext& c) {
                           QPointer<DiagnosticCustomWidget> page = diagnosticPage(c);
                           if (!page) return;
                           auto* poll = new QTimer(page);
                           poll->setInterval(kPollMs);
                           QObject::connect(poll, &QTimer::timeout, poll, [page, poll, step] {
                               if (!page) return;
                               if (step->sent && diagnostic::showsEdidAnswer(page)) {
                                   poll->deleteLater();
                                   return;
                               }
                               const bool due = !step->sent || step->sinceSent.elapsed() > kResendMs;
                               if (due && runEdidOnPort1(page)) {
                                   step->sent = true;
                                   step->sinceSent.restart();
                               }
                           });
                           poll->start();
                           // Stops on its own when the walk's wait is over.
                           QTimer::singleShot(kWaitMs, poll, &QObject::deleteLater);
                       }}}});
}();

}  // namespace
