// Where the settings files live, and the empty document for a missing one.
#include <fcntl.h>

#include <cstring>
#include <mutex>
#include <sstream>

#include "config/config_store.h"
#include "config/config_write.h"
#include "config/log.h"
#include "platform/files.h"

namespace boardio {
namespace {

constexpr const char* kProgramDir = "/usr/lib/Brivanta";
constexpr const char* kLibraryFile = "libboardio.so";
constexpr size_t kMapsLineMax = 4195;

// The two paths, fixed on first use (possibly while the library loads).
struct Paths {
    // Guards both strings, and stays held while a path is worked out for the first time.
    std::mutex mutex;
    std::string config;
    std::string modelConfig;
};
Paths& paths() {
    // Allocated on first use and never freed, so it is ready while the library's static objects
    // are being set up and still valid while they are destroyed at exit.
    static auto* p = new Paths;
    return *p;
}

std::string lastComponent(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string settingsDirectory() {
    struct stat st {};
    // The fixed directory wins whenever the entry exists; otherwise the settings live beside the
    // loaded library.
    if (platform::host().lstat(kProgramDir, &st) == 0) return kProgramDir;
    std::set<std::string> paths;
    read_proc_mmaps(paths);
    // The set is sorted, so with several matches the alphabetically first path is used.
    for (const auto& p : paths) {
        // Looks for the name within the last component, so a versioned file matches too:
        // "/opt/x/libboardio.so.2" gives "/opt/x".
        if (lastComponent(p).find(kLibraryFile) == std::string::npos) continue;
        auto slash = p.find_last_of('/');
        return slash == std::string::npos ? std::string() : p.substr(0, slash);
    }
    return {};
}

}  // namespace

void maps_split_line(const std::string& line, std::string& addressRange, std::string& permissions, std::string& offset,
                     std::string& device, std::string& inode, std::string& path) {
    std::string* fields[] = {&addressRange, &permissions, &offset, &device, &inode, &path};
    // Clearing first means that a line with fewer fields leaves the rest empty, as for an
    // anonymous mapping, which has no path.
    for (auto* f : fields) f->clear();
    size_t pos = 0;
    for (auto* f : fields) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return;
        // A field ends at the first blank, so the " (deleted)" that Linux adds after the path of a
        // removed file is not taken into it.
        size_t end = line.find_first_of(" \t\n", pos);
        if (end == std::string::npos) end = line.size();
        *f = line.substr(pos, end - pos);
        pos = end;
    }
}

void read_proc_mmaps(std::set<std::string>& paths) {
    auto maps = platform::readFile("/proc/self/maps", 64u << 20);
    // When the map cannot be read the set stays as it was, and settingsDirectory finds no library
    // in it.
    if (!maps) return;
    std::istringstream in(*maps);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kMapsLineMax) line.resize(kMapsLineMax);
        std::string range, perms, offset, device, inode, path;
        maps_split_line(line, range, perms, offset, device, inode, path);
        // A library is usually mapped in several segments; the set keeps its path once. Entries
        // such as "[heap]" are collected as well.
        if (!path.empty()) paths.insert(path);
    }
}

bool IsFileExist(const char* path) {
    if (!path || !*path) return false;
    platform::UniqueFd fd(platform::host().open(path, O_RDWR | O_CLOEXEC));
    if (!fd.valid()) {
        Log_Debug(XMLHELPER_LOG_TAG, "The config file doesn't exist.");
        return false;
    }
    return true;
}

void GenerateNewFile(const char* path) {
    Log_Debug(XMLHELPER_LOG_TAG, "GenerateNewFile");
    if (!path || !*path) return;
    writeConfigFile(path, kEmptyConfigDocument);
}

void GenerateConfigFilePath(char* path, const char* fileName) {
    Log_Info("GenerateConfigFilePath", "GenerateConfigFilePath, config = %s", fileName ? fileName : "(null)");
    if (!fileName || !path) return;
    std::string full = settingsDirectory() + "/" + fileName;
    // The caller's buffer must hold kConfigPathMax + 1 bytes; the cut leaves room for the
    // terminating NUL copied below.
    if (full.size() > kConfigPathMax) full.resize(kConfigPathMax);
    std::memcpy(path, full.c_str(), full.size() + 1);
    if (!IsFileExist(path)) GenerateNewFile(path);
}

std::string ConfigFilePathFor(const char* fileName) {
    bool model = fileName && std::strcmp(fileName, kModelConfigFileName) == 0;
    // Held until the path is cached, so two threads asking first cannot both create the file.
    std::lock_guard<std::mutex> lock(paths().mutex);
    std::string& cached = model ? paths().modelConfig : paths().config;
    if (cached.empty()) {
        // Every name but "modelConfig.xml" means config.xml. (In the shared
        // library the load-time read fixes that path first anyway.)
        char path[kConfigPathMax + 1] = {};
        GenerateConfigFilePath(path, model ? kModelConfigFileName : kConfigFileName);
        cached = path;
    }
    // Returns a copy made under the lock, so a later reset does not affect a caller that already
    // has its path.
    return cached;
}

void ResetConfigPathsForTesting() {
    std::lock_guard<std::mutex> lock(paths().mutex);
    // An empty string marks a path as not yet worked out, so the next request looks for the
    // directory again and creates the file if needed.
    paths().config.clear();
    paths().modelConfig.clear();
}

}  // namespace boardio
