// The log line format shared by the three Qt programs.
#include <QLocale>
#include <QStringEncoder>
#include <charconv>
#include <cstring>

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
const char* fileField(const char* file) {
    if (!file) return "";
    const char* slash = std::strrchr(file, '\\');
    return slash ? slash + 1 : file;
}

// Split at every "::", the last piece holding "(" and what follows it are
// the tail of the whole text from that piece on.
const char* shortFunctionStart(const char* function) {
    const char* best = nullptr;
    const char* piece = function;
    for (;;) {
        const char* sep = std::strstr(piece, "::");
        const char* end = sep ? sep : piece + std::strlen(piece);
        if (std::memchr(piece, '(', static_cast<size_t>(end - piece))) best = piece;
        if (!sep) break;
        piece = sep + 2;
    }
    return best ? best : function;
}

// Room for a signed 64-bit number, brackets, separators and the level.
constexpr size_t kFixedBytes = 200;

char* put(char* out, const char* text) {
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

char* putNumber(char* out, qint64 value) { return std::to_chars(out, out + 24, value).ptr; }

}  // namespace

QByteArray shortFunctionName(const char* function) { return QByteArray(shortFunctionStart(function ? function : "")); }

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

size_t lineBound(const QMessageLogContext& context, const QString& message) {
    // UTF-8 takes at most three bytes per UTF-16 unit.
    return kFixedBytes + sizeof(LineStamp) + std::strlen(context.file ? context.file : "") +
           std::strlen(context.function ? context.function : "") + 3 * static_cast<size_t>(message.size());
}

size_t writeLine(char* out, QtMsgType type, const QMessageLogContext& context, const QString& message,
                 qint64 processId, qint64 threadId, const LineStamp& stamp, int millisecond) {
    char* p = out;
    *p++ = '[';
    p = putNumber(p, processId);
    p = put(p, "::");
    p = putNumber(p, threadId);
    *p++ = ']';
    const char* level = levelName(type);
    if (!level) return static_cast<size_t>(p - out);
    *p++ = '[';
    p = put(p, type == QtInfoMsg ? stamp.infoPrefix : stamp.otherPrefix);
    const int ms = millisecond < 0 ? 0 : millisecond % 1000;
    *p++ = '.';
    *p++ = static_cast<char>('0' + ms / 100);
    *p++ = static_cast<char>('0' + ms / 10 % 10);
    *p++ = static_cast<char>('0' + ms % 10);
    p = put(p, stamp.suffix);
    p = put(p, "][");
    p = put(p, level);
    p = put(p, "] ");
    p = put(p, fileField(context.file));
    p = put(p, " :: ");
    p = put(p, shortFunctionStart(context.function ? context.function : ""));
    p = put(p, " :: ");
    p = putNumber(p, context.line);
    p = put(p, " :: ");
    char* const text = p;
    QStringEncoder utf8(QStringConverter::Utf8);
    p = utf8.appendToBuffer(p, message);
    // A NUL ends the line, as it would a C string; the line break stays.
    if (const void* nul = std::memchr(text, '\0', static_cast<size_t>(p - text)))
        p = text + (static_cast<const char*>(nul) - text);
    *p++ = '\n';
    return static_cast<size_t>(p - out);
}

QByteArray buildLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 processId,
                     qint64 threadId, const LineStamp& stamp, int millisecond) {
    QByteArray line(static_cast<qsizetype>(lineBound(context, message)), Qt::Uninitialized);
    line.truncate(static_cast<qsizetype>(
        writeLine(line.data(), type, context, message, processId, threadId, stamp, millisecond)));
    return line;
}

QByteArray formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 processId,
                      qint64 threadId, const QDateTime& at) {
    return buildLine(type, context, message, processId, threadId, stampFor(at), at.time().msec());
}

}  // namespace logger
