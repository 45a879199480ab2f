// The log writer of the Qt programs: every Qt message of the process becomes
// one line of a file in "<program directory>/logs", named
// "<program>_Log_<yyyy_MM_dd>__<hh_mm_ss>.txt". A file that grows past 1 MiB
// is followed by a new one, and the folder keeps at most 1000 files.
//
// A program starts it with deleteOldLogs(), initLogFileName(name) and
// qInstallMessageHandler(logger::myMessageHandler).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <sys/types.h>

namespace logger {

inline constexpr qint64 kMaxFileBytes = 1048576;
inline constexpr int kMaxFiles = 1000;

// "<program directory>/logs", or the folder a program set for itself.
QString logFolder();

// A program whose log lies in a folder of its own, its files with
// `fileMode`; called before the log starts.
void setLogFolder(const QString& folder, mode_t fileMode);

// Ends the current file and starts a new one for `application` (mode 0666
// for every user; links are never followed). True when a file is open.
bool initLogFileName(const QString& application);

// Removes the oldest regular files of the log folder beyond kMaxFiles
// (by modification time; symbolic links are left alone).
void deleteOldLogs();

// Makes `folder` (and any missing folder above it) through the platform
// layer and gives the folder alone `mode` (never a link's target). False
// when there is no folder.
bool makeFolder(const QString& folder, mode_t mode);

// The log folder, open to every user, sticky: every program may add files,
// none may remove or replace another's. The service does this; the desktop
// programs log into the folder it made.
bool makeLogFolder();

// A program's start of its log: trims the folder, opens the program's file
// and installs the message handler. False when no file could be opened;
// messages then go to Qt's default output.
bool initLogging(const QString& programName);

// Closes the current file; later messages are dropped.
void finishLogging();

// The process's Qt message handler. A message raised inside the writer
// itself (while it holds its lock) goes to standard error instead.
void myMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// --- the line format, apart so it can be checked on its own

// The function as the context records it, cut to its last piece holding "("
// and what follows: "void A::b(int)" -> "b(int)".
QByteArray shortFunctionName(const char* function);

// One line, newline included, cut at a NUL inside it.
QByteArray formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 processId,
                      qint64 threadId, const QDateTime& at);

}  // namespace logger
