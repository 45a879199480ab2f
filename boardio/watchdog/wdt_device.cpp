/*
 * Finds a watchdog by its identity in sysfs and drives it through its device node. One search
 * serves both the node and the class directory. A caller opens a descriptor, acts on it and closes
 * it; the timer runs on after the close unless DisableWDT came just before.
 */
#include "wdt_device.h"

#include <fcntl.h>
#include <linux/watchdog.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/sysfs_helpers.h"
#include "platform/host.h"

namespace boardio {
namespace {

constexpr const char* kClassDir = "/sys/class/watchdog";

// Name of the watchdog whose identity matches; every entry is looked at and
// the last match in name order wins. Empty with errno set when none does.
std::string findWatchdog(const char* identity) {
    if (!identity) {
        errno = EINVAL;
        return {};
    }
    auto entries = platform::host().listDir(kClassDir);
    if (!entries) return {};
    // Plain byte order: "watchdog10" comes before "watchdog2".
    std::sort(entries->begin(), entries->end());
    std::string found;
    for (const auto& name : *entries) {
        if (name == "." || name == "..") continue;
        std::string dir = std::string(kClassDir) + "/" + name;
        struct stat st {};
        if (platform::host().stat(dir, &st) != 0) continue;
        char* id = sysfs_read_attr(dir.c_str(), "identity");
        if (id && std::strcmp(id, identity) == 0) found = name;
        std::free(id);
    }
    // Set after the loop, because the calls made for other entries may have changed errno.
    if (found.empty()) errno = ENODEV;
    return found;
}

}  // namespace

int GetWDTDeviceFd(const char* identity) {
    std::string name = findWatchdog(identity);
    if (name.empty()) return -1;
    // A child process that inherited the descriptor would hold the device open past CloseWDT, and
    // the stop takes effect only at the last close.
    return platform::host().open("/dev/" + name, O_RDWR | O_CLOEXEC);
}

int GetWDTDeviceSysNode(const char* identity, char* path, size_t size) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    std::string name = findWatchdog(identity);
    if (name.empty()) return -1;
    return std::snprintf(path, size, "%s/%s", kClassDir, name.c_str());
}

int SetWDTTimeout(int fd, int seconds) {
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    // The kernel writes the timeout it really set back into this local copy, so the caller does
    // not see a rounded value.
    return platform::host().ioctl(fd, WDIOC_SETTIMEOUT, &seconds);
}

int SetWDTKeepAlive(int fd) {
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    int unused = 0;
    return platform::host().ioctl(fd, WDIOC_KEEPALIVE, &unused);
}

int DisableWDT(int fd) {
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    return platform::host().write(fd, "V", 1) == 1 ? 0 : -1;
}

void CloseWDT(int fd) {
    // WdtDevice's destructor comes here with -1 too, after a failed open.
    if (fd >= 0) platform::host().close(fd);
}

}  // namespace boardio
