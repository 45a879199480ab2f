/*
 * Reads and writes single kernel attributes, finds device nodes by pattern or by attribute
 * content, and busy-waits for short delays. File access goes through platform::host(). The hwmon
 * lookup builds on the general node search, which in turn reads attributes with sysfs_read_attr.
 * The only state kept between calls is the map of hwmon folders, guarded by its own mutex.
 */
#include "sysfs_helpers.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/host.h"

namespace boardio {
namespace {

// "%s/%s" into a buffer of `size` bytes, cut like snprintf.
std::string joinPath(const char* directory, const char* name, size_t size) {
    // Without this, size - 1 would wrap to a huge number. findSysNode skips the empty result.
    if (size == 0) return {};
    std::string p = std::string(directory) + "/" + name;
    if (p.size() > size - 1) p.resize(size - 1);
    return p;
}

}  // namespace

char* sysfs_read_attr(const char* directory, const char* attribute) {
    std::string path = joinPath(directory, attribute, 4096);
    platform::UniqueFd fd(platform::host().open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return nullptr;
    // Like fgets into 128 bytes: at most 127 characters, stopping after a
    // newline. Read in blocks (an attribute comes in one read), not byte by byte.
    char line[128];
    size_t len = 0;
    while (len < sizeof line - 1) {
        ssize_t n = platform::host().read(fd.get(), line + len, sizeof line - 1 - len);
        // A read interrupted by a signal is repeated; other errors end the loop, and bytes read
        // before them are still used.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const char* newline = static_cast<const char*>(std::memchr(line + len, '\n', static_cast<size_t>(n)));
        if (newline) {
            // The length includes the newline, so the terminator below lands on it: "it5125\n"
            // gives 7 and index 6 is overwritten. A lone newline gives 1 and returns an empty
            // string, not null.
            len = static_cast<size_t>(newline - line) + 1;
            break;
        }
        len += static_cast<size_t>(n);
    }
    if (len == 0) return nullptr;
    line[len - 1] = '\0';  // drops the newline (or, without one, the last character)
    return ::strdup(line);
}

int sysfs_write_attr(const char* directory, const char* attribute, int value) {
    std::string path = joinPath(directory, attribute, 4096);
    // No O_CREAT: a missing attribute is a failure, as it is on sysfs.
    platform::UniqueFd fd(platform::host().open(path, O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!fd.valid()) return errno;
    char text[16];
    // An int needs at most 11 characters with its sign, so the text always fits and n is its full
    // length.
    int n = std::snprintf(text, sizeof text, "%d", value);
    // A driver refuses a value it does not take through write()'s result.
    ssize_t w = platform::host().write(fd.get(), text, static_cast<size_t>(n));
    // Returning an errno of 0 would look like success, so EIO stands in for it.
    if (w < 0) return errno ? errno : EIO;
    if (w != n) return EIO;
    return 0;
}

int findNodeByPattern(const char* directory, const char* pattern, char* output, size_t outputSize) {
    auto names = platform::host().listDir(directory);
    if (!names) return 2;
    for (const auto& name : *names) {
        // With flags 0 a leading dot is not special, so the pattern "*" matches "." as well.
        if (::fnmatch(pattern, name.c_str(), 0) != 0) continue;
        if (outputSize > 0) std::snprintf(output, outputSize, "%s/%s", directory, name.c_str());
        return 0;
    }
    return 2;
}

int findSysNode(const char* directory, const char* attribute, const char* wanted, char* output, size_t outputSize) {
    auto names = platform::host().listDir(directory);
    if (!names) return 2;
    for (const auto& name : *names) {
        if (name == "." || name == "..") continue;
        // Built with the caller's size, so the path tested here is exactly the one handed back,
        // even when it had to be cut.
        std::string candidate = joinPath(directory, name.c_str(), outputSize);
        if (candidate.empty()) continue;
        struct stat st {};
        if (platform::host().stat(candidate, &st) != 0) continue;
        char* text = sysfs_read_attr(candidate.c_str(), attribute);
        bool match = text && std::strcmp(text, wanted) == 0;
        std::free(text);
        if (match) {
            std::snprintf(output, outputSize, "%s", candidate.c_str());
            return 0;
        }
    }
    return 2;
}

int findHwmonByName(const char* name, char* output, size_t outputSize) {
    static std::mutex mutex;
    // Never destroyed, so the map stays usable while static objects are torn down at exit.
    static auto* found = new std::map<std::string, std::string>;
    std::string folder;
    {
        // The lock covers the map only, not the file reads. Two threads may therefore search at
        // the same time, and the later one overwrites the entry.
        std::lock_guard<std::mutex> lock(mutex);
        auto it = found->find(name);
        if (it != found->end()) folder = it->second;
    }
    if (!folder.empty()) {
        char* text = sysfs_read_attr(folder.c_str(), "name");
        bool same = text && std::strcmp(text, name) == 0;
        std::free(text);
        if (same) {
            std::snprintf(output, outputSize, "%s", folder.c_str());
            return 0;
        }
    }
    // A full-size local buffer keeps a small outputSize from cutting the path that goes into the
    // map.
    char dir[4096] = {};
    if (findSysNode("/sys/class/hwmon", "name", name, dir, sizeof dir) != 0) return 2;
    {
        std::lock_guard<std::mutex> lock(mutex);
        (*found)[name] = dir;
    }
    std::snprintf(output, outputSize, "%s", dir);
    return 0;
}

bool isDeviceExist(const char* path) { return platform::exists(path); }

double pow(double base, int exponent) {
    double r = 1.0;
    for (int i = 0; i < exponent; ++i) r *= base;
    return r;
}

long diff_in_us(timespec start, timespec end) {
    long long sec = static_cast<long long>(end.tv_sec) - start.tv_sec;
    long long nsec = static_cast<long long>(end.tv_nsec) - start.tv_nsec;
    // Borrows one second when the nanoseconds run backwards: 1.9 s to 2.1 s gives 1 and
    // -800000000, which become 0 and 200000000, or 200000 microseconds.
    if (nsec < 0) {
        sec -= 1;
        nsec += 1000000000LL;
    }
    double us = static_cast<double>(sec) * 1000000.0 + static_cast<double>(nsec) / 1000.0;
    return static_cast<long>(us);
}

int delayMicroSeconds(double microseconds) {
    // This clock stands still while the thread is not running, so the real time spent can exceed
    // the request. A zero or negative delay returns at once.
    timespec start = platform::host().now(CLOCK_THREAD_CPUTIME_ID);
    while (microseconds > static_cast<double>(diff_in_us(start, platform::host().now(CLOCK_THREAD_CPUTIME_ID)))) {
    }
    return 1;
}

int delayMilliSeconds(double milliseconds) { return delayMicroSeconds(milliseconds * 1000.0); }

}  // namespace boardio
