/*
 * Finds the page's status and readable views by object name and reads a missing view as empty
 * text, so it counts as no answer.
 */
#include "edid_answer.h"

#include <QTextEdit>

#include "wmi_decoders.h"

namespace diagnostic {

bool showsEdidAnswer(const QWidget* page) {
    if (!page) return false;
    auto text = [page](const char* name) {
        auto* view = page->findChild<QTextEdit*>(name);
        return view ? view->toPlainText() : QString();
    };
    return !text("ErrorOutput").isEmpty() &&
           text("HumanRedableOutput").startsWith(QLatin1String(hdmicec::kEdidNameLabel));
}

}  // namespace diagnostic
