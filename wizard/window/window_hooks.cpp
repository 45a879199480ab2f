#include "window_hooks.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <cstdlib>

WindowHooks& windowHooks() {
    static WindowHooks hooks{
        [](const QString& title, const QString& text) { QMessageBox::warning(nullptr, title, text); },
        [](const QString& title, const QString& text) {
            return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        },
        [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        [](int code) { std::exit(code); },
    };
    return hooks;
}
