// Emulated builds: the moment a window was first on the screen, for the
// start-up benchmark. `--first-paint FILE` on the command line makes the
// program write, once its window's first paint has been flushed, the
// monotonic clock in nanoseconds to FILE (one decimal number and a line
// feed, written to a temporary file and renamed, so a reader never sees
// half of it). panelapp and the benchmark's empty-window anchor share it,
// so both are measured at the same point.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace probes {

// FILE of "--first-paint FILE", or empty.
QString firstPaintFile(const QStringList& arguments);

// Call before the window is first shown; an empty `file` does nothing.
void reportFirstPaint(QWidget* window, const QString& file);

}  // namespace probes
