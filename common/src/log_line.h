// Pieces of the log line the writer keeps between lines.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

namespace logger {

// The date-time field of one second, split around the milliseconds:
// "12-Dec-26 01:05:09" + ".123" + " PM" (other levels: "01.05.09").
struct LineStamp {
    qint64 second = 0;  // seconds since the epoch it was made for
    QByteArray infoPrefix;
    QByteArray otherPrefix;
    QByteArray suffix;
};

LineStamp stampFor(const QDateTime& at);

QByteArray buildLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 processId,
                     qint64 threadId, const LineStamp& stamp, int millisecond);

}  // namespace logger
