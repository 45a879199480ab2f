// Pieces of the log line the writer keeps between lines.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>
#include <cstddef>
#include <type_traits>

namespace logger {

// The date-time field of one second, split around the milliseconds:
// "12-Dec-26 01:05:09" + ".123" + " PM" (other levels: "01.05.09").
// Plain characters only: the writer keeps one per thread, and a message may
// come while the process ends, after that thread's own objects are gone.
struct LineStamp {
    qint64 second = 0;  // seconds since the epoch it was made for
    char infoPrefix[32] = {};
    char otherPrefix[32] = {};
    char suffix[16] = {};
};
static_assert(std::is_trivially_destructible_v<LineStamp>);

LineStamp stampFor(const QDateTime& at);

// The most bytes writeLine writes for this context and message.
size_t lineBound(const QMessageLogContext& context, const QString& message);

// Writes the line into `out` (room for lineBound bytes) without allocating
// and returns its length.
size_t writeLine(char* out, QtMsgType type, const QMessageLogContext& context, const QString& message,
                 qint64 processId, qint64 threadId, const LineStamp& stamp, int millisecond);

QByteArray buildLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 processId,
                     qint64 threadId, const LineStamp& stamp, int millisecond);

}  // namespace logger
