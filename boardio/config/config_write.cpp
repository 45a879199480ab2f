/*
 * Replaces a settings file whole, and only after an existing file has opened for writing.
 */
#include "config/config_write.h"

#include <fcntl.h>

#include <cerrno>

#include "config/config_store.h"
#include "platform/files.h"

namespace boardio {

bool configFileWritable(const std::string& path) {
    if (!platform::exists(path)) return true;
    platform::UniqueFd fd(platform::host().open(path, O_WRONLY | O_CLOEXEC));
    return fd.valid();
}

int writeConfigFile(const std::string& path, const std::string& contents) {
    if (!configFileWritable(path)) return errno ? errno : EACCES;
    // config.xml holds the firmware setup's password; an existing file keeps its mode.
    auto slash = path.find_last_of('/');
    // The compare starts after the last slash and needs the exact name: "/a/config.xml" gives
    // 0600, "/a/modelConfig.xml" gives 0644.
    bool secret = path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, kConfigFileName) == 0;
    return platform::replaceFileAtomically(path, contents, secret ? 0600 : 0644);
}

}  // namespace boardio
