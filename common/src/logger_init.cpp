#include "common/logger.h"

bool logger::initLogging(const QString& programName) {
    deleteOldLogs();
    if (!initLogFileName(programName)) return false;
    qInstallMessageHandler(myMessageHandler);
    return true;
}
