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

// The page's second tab, the remote server monitor: whether the board
// supports it, and the widget that shows it (made once, without parent).
struct ServerTab {
    std::function<bool()> supported;
    std::function<QWidget*()> make;
};
// Empty members bring back the defaults.
void setServerTab(ServerTab tab);
bool serverTabSupported();
// Null when no server tab is built into the program.
QWidget* makeServerTab();

}  // namespace appmonitorpage
