// The anchors of panelapp's benchmark, built with the same compiler and Qt:
//
//   panelapp_anchor_bench --first-paint FILE   an empty 1280 x 720 window
//   panelapp_anchor_bench                      a bare QApplication event loop
//
// Each runs until it is ended by a signal.
#include <QApplication>
#include <QWidget>

#include "FirstPaintReport.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString file = probes::firstPaintFile(QApplication::arguments());
    if (file.isEmpty()) return app.exec();
    QWidget window;
    window.resize(1280, 720);
    probes::reportFirstPaint(&window, file);
    window.show();
    return app.exec();
}
