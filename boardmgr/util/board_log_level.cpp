#include "util/board_log_level.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

#include "log_level_file.h"
#include "platform/host.h"
#include "util/boardio_api.h"

namespace UTIL {
namespace {

constexpr const char* kProgramDir = "/usr/lib/Brivanta";
constexpr const char* kConfigFileName = "config.xml";

// -1 until read, then 0 or 1.
std::atomic<int> g_debugKept{-1};
std::mutex g_readMutex;

}  // namespace

std::string BoardConfigFile() {
    struct stat st {};
    if (platform::host().lstat(kProgramDir, &st) == 0) return std::string(kProgramDir) + "/" + kConfigFileName;
    // The library's own folder: where the file of one of its exports lies.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&Tesk_Log), &info) != 0 && info.dli_fname) {
        const std::string library(info.dli_fname);
        const auto slash = library.find_last_of('/');
        if (slash != std::string::npos) return library.substr(0, slash) + "/" + kConfigFileName;
    }
    return std::string("/") + kConfigFileName;
}

bool BoardLogKeepsDebug() { return boardio::logLevelInFile(BoardConfigFile()) == 0; }

bool DebugLinesKept() {
    int kept = g_debugKept.load(std::memory_order_acquire);
    if (kept >= 0) return kept == 1;
    // Once per process, however many threads log their first line at once.
    std::lock_guard<std::mutex> lock(g_readMutex);
    kept = g_debugKept.load(std::memory_order_relaxed);
    if (kept < 0) {
        kept = BoardLogKeepsDebug() ? 1 : 0;
        g_debugKept.store(kept, std::memory_order_release);
    }
    return kept == 1;
}

void SetDebugLinesKeptForTesting(int kept) {
    std::lock_guard<std::mutex> lock(g_readMutex);
    g_debugKept.store(kept < 0 ? -1 : (kept ? 1 : 0), std::memory_order_release);
}

}  // namespace UTIL
