/*
 * Prepares a program's log folder and logging. Starting logging deletes old logs, sets the file
 * name and installs the Qt message handler last, so a failed name leaves the previous handler in
 * place.
 */
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "common/logger.h"
#include "platform/host.h"

namespace logger {
namespace {

// Every missing folder of the path, through the platform layer.
bool makeFolders(const std::string& path) {
    auto& host = platform::host();
    struct stat st {};
    if (host.stat(path, &st) == 0) return S_ISDIR(st.st_mode);
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
    // EEXIST still succeeds if the path is now a directory, as when another process made it after
    // the first stat.
    return host.mkdir(path, 0755) == 0 || (errno == EEXIST && host.stat(path, &st) == 0 && S_ISDIR(st.st_mode));
}

}  // namespace

bool makeFolder(const QString& folderName, mode_t mode) {
    const std::string folder = folderName.toStdString();
    if (!makeFolders(folder)) return false;
    struct stat st {};
    // The umask can cut mkdir's mode, so it is set again here.
    if (platform::host().lstat(folder, &st) == 0 && S_ISDIR(st.st_mode)) platform::host().chmod(folder, mode);
    return true;
}

// The files themselves are made 0666 by the writer.
bool makeLogFolder() { return makeFolder(logFolder(), 01777); }

bool initLogging(const QString& programName) {
    deleteOldLogs();
    if (!initLogFileName(programName)) return false;
    qInstallMessageHandler(myMessageHandler);
    return true;
}

}  // namespace logger
