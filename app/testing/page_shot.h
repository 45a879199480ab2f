// A page photographed the way the main window holds it: alone on a black
// frameless window at its place's size (1196 x 604 of the 1280 x 720
// window), on the virtual X screen.
#pragma once

#include <QImage>
#include <QString>
#include <QTest>
#include <QWidget>

#include "screen_checks.h"

namespace kittest {

// Shows the page and saves the screen as $PAGE_SHOTS_DIR/<file> (else the
// working folder); a null image when the window never showed or the
// picture could not be saved.
inline QImage showPageAndShoot(QWidget& page, const char* file) {
    page.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    page.setAttribute(Qt::WA_StyledBackground);
    page.setStyleSheet(QString::fromLatin1(page.metaObject()->className()) + " { background-color: #000000; }");
    page.setGeometry(0, 0, 1196, 604);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) return QImage();
    QTest::qWait(100);
    const QString path = qEnvironmentVariable("PAGE_SHOTS_DIR", ".") + "/" + QString::fromLatin1(file);
    return saveScreen(qPrintable(path));
}

}  // namespace kittest
