#include "wizard_log_start.h"

#include <sys/stat.h>

#include <QStandardPaths>
#include <cerrno>
#include <string>

#include "common/logger.h"
#include "platform/host.h"

namespace wizardlog {
namespace {

bool makeFolders(const std::string& path) {
    auto& host = platform::host();
    struct stat st {};
    if (host.stat(path, &st) == 0) return S_ISDIR(st.st_mode);
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
    return host.mkdir(path, 0755) == 0 || (errno == EEXIST && host.stat(path, &st) == 0 && S_ISDIR(st.st_mode));
}

}  // namespace

QString logFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
}

bool initLogging(const QString& programName) {
    const QString folder = logFolder();
    if (!makeFolders(folder.toStdString())) return false;
    // The user's own data: the folder alone, readable by others, writable
    // only by its owner (no tool, no shell).
    struct stat st {};
    auto& host = platform::host();
    if (host.lstat(folder.toStdString(), &st) == 0 && S_ISDIR(st.st_mode)) host.chmod(folder.toStdString(), 0755);
    logger::setLogFolder(folder, 0644);
    return logger::initLogging(programName);
}

}  // namespace wizardlog
