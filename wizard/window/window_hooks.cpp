/*
 * Holds the replaceable functions through which the window reaches message boxes, the desktop and
 * the event loop.
 */
#include "window_hooks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

WindowHooks& windowHooks() {
    // Built on the first call and returned by reference, so an assigned hook holds for the whole
    // process.
    static WindowHooks hooks{
        [](const QString& title, const QString& text) { QMessageBox::warning(nullptr, title, text); },
        [](const QString& title, const QString& text) {
            // Whatever closes the box, a result other than Yes counts as false.
            return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        },
        [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        [](const QString& title, const QString& text) {
            return QMessageBox::question(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                         QMessageBox::Cancel) == QMessageBox::Ok;
        },
        [](int code) { QCoreApplication::exit(code); },
    };
    return hooks;
}
