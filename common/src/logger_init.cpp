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
    return host.mkdir(path, 0755) == 0 || (errno == EEXIST && host.stat(path, &st) == 0 && S_ISDIR(st.st_mode));
}

}  // namespace

bool makeLogFolder() {
    const std::string folder = logFolder().toStdString();
    if (!makeFolders(folder)) return false;
    // The folder alone, sticky; the files themselves are made 0666 by the writer.
    struct stat st {};
    if (platform::host().lstat(folder, &st) == 0 && S_ISDIR(st.st_mode)) platform::host().chmod(folder, 01777);
    return true;
}

bool initLogging(const QString& programName) {
    deleteOldLogs();
    if (!initLogFileName(programName)) return false;
    qInstallMessageHandler(myMessageHandler);
    return true;
}

}  // namespace logger
