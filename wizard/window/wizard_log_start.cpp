#include "wizard_log_start.h"

#include <QStandardPaths>

#include "common/logger.h"

namespace wizardlog {

QString logFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
}

bool initLogging(const QString& programName) {
    const QString folder = logFolder();
    // The user's own data: the folder alone, readable by others, writable
    // only by its owner (no tool, no shell).
    if (!logger::makeFolder(folder, 0755)) return false;
    logger::setLogFolder(folder, 0644);
    return logger::initLogging(programName);
}

}  // namespace wizardlog
