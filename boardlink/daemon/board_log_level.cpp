/*
 * Works out where libboardio's config.xml lies and whether the level set there keeps debug lines;
 * the path is worked out and the file looked up anew on each call, as nothing is cached here.
 */
#include "board_log_level.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "boardio/boardio.h"
#include "boardlink/level_file.h"
#include "platform/host.h"

namespace boardlink::daemon {
namespace {

constexpr const char* kProgramDir = "/usr/lib/Brivanta";
constexpr const char* kConfigFileName = "config.xml";

}  // namespace

std::string boardConfigFile() {
    struct stat st {};
    if (platform::host().lstat(kProgramDir, &st) == 0) return std::string(kProgramDir) + "/" + kConfigFileName;
    // The library's own folder: where the file of one of its exports lies.
    Dl_info info{};
    // dladdr returns 0 on failure, and a library name without a slash gives no folder; both end at
    // "/config.xml".
    if (::dladdr(reinterpret_cast<void*>(&Tesk_Log), &info) != 0 && info.dli_fname) {
        const std::string library(info.dli_fname);
        const auto slash = library.find_last_of('/');
        if (slash != std::string::npos) return library.substr(0, slash) + "/" + kConfigFileName;
    }
    return std::string("/") + kConfigFileName;
}

bool boardLogKeepsDebug() { return protocol::logLevelInFile(boardConfigFile()) == 0; }

}  // namespace boardlink::daemon
