/*
 * Swaps in a process-wide Qt message handler that appends to one mutex-guarded list, shared by all
 * captures and emptied by each new one; the destructor restores the previous handler.
 */
#include "log_test_support.h"

#include <QMutexLocker>

namespace {
QMutex lock;
QStringList captured;
}  // namespace

LogCapture::LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handler)) { clear(); }

LogCapture::~LogCapture() { qInstallMessageHandler(previous_); }

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker l(&lock);
    captured.append(message);
}

QStringList LogCapture::lines() const {
    QMutexLocker l(&lock);
    return captured;
}

void LogCapture::clear() {
    QMutexLocker l(&lock);
    captured.clear();
}
