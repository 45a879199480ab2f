/*
 * Finds the report file in the command line and, after the window's first paint, writes the time
 * to it; an empty name turns the whole path off.
 */
#include "FirstPaintReport.h"

#include <QSaveFile>
#include <QWidget>
#include <ctime>

#include "AfterFirstPaint.h"

namespace probes {

namespace {
qint64 monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void write(const QString& file, qint64 ns) {
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QByteArray::number(ns) + '\n');
        // A failed write makes commit return false, so open, write and rename errors all end in
        // the one warning below.
        if (out.commit()) return;
    }
    qWarning("first paint: %s not written", qPrintable(file));
}
}  // namespace

QString firstPaintFile(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf("--first-paint");
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

void reportFirstPaint(QWidget* window, const QString& file) {
    if (file.isEmpty()) return;
    // The clock is read when the callback runs, not when it is registered.
    firstpaint::afterFirstPaint(window, window, [file] { write(file, monotonicNs()); });
}

}  // namespace probes
