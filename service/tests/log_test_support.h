// Collects the Qt log lines a test makes, as the service's log writer
// would receive them.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool has(const QString& line) const { return lines().contains(line); }
    void clear();

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message);
    QtMessageHandler previous_;
};
