#include "config/config_write.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/files.h"

namespace boardio {

bool configFileWritable(const std::string& path) {
    if (!platform::exists(path)) return true;
    platform::UniqueFd fd(platform::host().open(path, O_WRONLY | O_CLOEXEC));
    return fd.valid();
}

int writeConfigFile(const std::string& path, const std::string& contents) {
    if (!configFileWritable(path)) return errno ? errno : EACCES;
    return platform::replaceFileAtomically(path, contents, 0644);
}

}  // namespace boardio
