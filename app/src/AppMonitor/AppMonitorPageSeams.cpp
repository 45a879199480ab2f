/*
 * Keeps one replaceable function for each desktop request; a call uses it if set and otherwise
 * goes to Qt.
 */
#include "AppMonitorPageSeams.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace appmonitorpage {
namespace {

// The static is built on first use, so a setter may run during static initialisation. The returned
// reference lets the setter assign to it.
OpenFileName& chooser() {
    static OpenFileName f;
    return f;
}

OpenUrl& opener() {
    static OpenUrl f;
    return f;
}

}  // namespace

void setOpenFileName(OpenFileName f) { chooser() = std::move(f); }
void setOpenUrl(OpenUrl f) { opener() = std::move(f); }

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    if (chooser()) return chooser()(parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

bool openUrl(const QUrl& url) {
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace appmonitorpage
