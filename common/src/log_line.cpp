// The log line format shared by the three Qt programs.
#include <QLocale>
#include <cstdio>

#include "log_line.h"

#include "common/logger.h"

namespace logger {
namespace {

// The five levels with a pattern of their own; the info lines alone
// separate hours, minutes and seconds by colons (LineStamp).
const char* levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg: return "Debug";
    case QtWarningMsg: return "Warning";
    case QtCriticalMsg: return "Critical";
    case QtFatalMsg: return "Fatal";
    case QtInfoMsg: return "Info";
    }
    return nullptr;
}

// The file as recorded, without anything up to its last backslash.
QByteArray fileField(const char* file) {
    QByteArray f(file ? file : "");
    qsizetype slash = f.lastIndexOf('\\');
    return slash < 0 ? f : f.mid(slash + 1);
}

}  // namespace

QByteArray shortFunctionName(const char* function) {
    const QByteArray whole(function ? function : "");
    QList<QByteArray> parts;
    for (qsizetype from = 0;;) {
        qsizetype sep = whole.indexOf("::", from);
        if (sep < 0) {
            parts.append(whole.mid(from));
            break;
        }
        parts.append(whole.mid(from, sep - from));
        from = sep + 2;
    }
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (!parts[i].contains('(')) continue;
        QByteArray out = parts[i];
        for (qsizetype j = i + 1; j < parts.size(); ++j) out += "::" + parts[j];
        return out;
    }
    return whole;
}

LineStamp stampFor(const QDateTime& at) {
    // One format call for both patterns: "hh" follows the 12-hour clock only
    // when the same format holds the AM/PM marker.
    const QString text = QLocale::c().toString(at, QStringLiteral("dd-MMM-yy hh:mm:ss|A"));
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    const QByteArray info = text.left(bar).toUtf8();
    QByteArray other = info;
    other.replace(':', '.');
    LineStamp s;
    s.second = at.toSecsSinceEpoch();
    qstrncpy(s.infoPrefix, info.constData(), sizeof s.infoPrefix);
    qstrncpy(s.otherPrefix, other.constData(), sizeof s.otherPrefix);
    qstrncpy(s.suffix, (' ' + text.mid(bar + 1).toUtf8()).constData(), sizeof s.suffix);
    return s;
}

QByteArray buildLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 processId,
                     qint64 threadId, const LineStamp& stamp, int millisecond) {
    QByteArray line;
    line.reserve(160 + message.size());
    line += '[';
    line += QByteArray::number(processId);
    line += "::";
    line += QByteArray::number(threadId);
    line += ']';
    if (const char* level = levelName(type)) {
        char ms[8];
        std::snprintf(ms, sizeof ms, ".%03d", millisecond);
        line += '[';
        line += type == QtInfoMsg ? stamp.infoPrefix : stamp.otherPrefix;
        line += ms;
        line += stamp.suffix;
        line += "][";
        line += level;
        line += "] ";
        line += fileField(context.file);
        line += " :: ";
        line += shortFunctionName(context.function);
        line += " :: ";
        line += QByteArray::number(context.line);
        line += " :: ";
        line += message.toUtf8();
        line += '\n';
    }
    // A NUL ends the line, as it would a C string; the line break stays.
    qsizetype nul = line.indexOf('\0');
    if (nul >= 0) {
        line.truncate(nul);
        line += '\n';
    }
    return line;
}

QByteArray formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 processId,
                      qint64 threadId, const QDateTime& at) {
    return buildLine(type, context, message, processId, threadId, stampFor(at), at.time().msec());
}

}  // namespace logger
