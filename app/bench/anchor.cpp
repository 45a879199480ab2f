// The anchors of panelapp's benchmark, built with the same compiler and Qt:
//
//   panelapp_anchor_bench --first-paint FILE       an empty 1280 x 720 window
//   panelapp_text_anchor_bench --first-paint FILE  the same window with
//                                                  panelapp's style sheet and 20
//                                                  labels: any window with words
//                                                  pays for the font database
//   panelapp_anchor_bench                          a bare QApplication event loop
//
// Each runs until it is ended by a signal. The text anchor is a program of
// its own (this file with ANCHOR_WITH_TEXT, linked with panelapp's resource
// bundle for the style sheet), so the empty window's carries nothing more.
#include <QApplication>
#include <QWidget>
#ifdef ANCHOR_WITH_TEXT
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#endif

#include "FirstPaintReport.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString file = probes::firstPaintFile(QApplication::arguments());
    if (file.isEmpty()) return app.exec();
    QWidget window;
#ifdef ANCHOR_WITH_TEXT
    QFile sheet(QStringLiteral(":/style.qss"));
    if (sheet.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromLatin1(sheet.readAll()));
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 20; ++i)
        grid->addWidget(new QLabel(QStringLiteral("Sensor %1: 48 \u00b0C").arg(i + 1)), i % 10, i / 10);
#endif
    window.resize(1280, 720);
    probes::reportFirstPaint(&window, file);
    window.show();
    return app.exec();
}
