// What the application monitor page asks of the desktop: a file chooser and
// opening a file in its default application. Both replaceable, so the page
// runs without modal dialogs or a desktop session.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace appmonitorpage {

// An empty result means the operator cancelled.
using OpenFileName =
    std::function<QString(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)>;
using OpenUrl = std::function<bool(const QUrl& url)>;

// Empty functions bring back QFileDialog::getOpenFileName and
// QDesktopServices::openUrl.
void setOpenFileName(OpenFileName chooser);
void setOpenUrl(OpenUrl opener);

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
bool openUrl(const QUrl& url);

}  // namespace appmonitorpage
