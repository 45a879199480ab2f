/*
 * Makes the lines of a GPIO chip reachable through sysfs. The chip is found among the class
 * directory's entries by its link target, its base and line count are read, and each line whose
 * node is missing is written to the export file. The outcome of a single export is not reported.
 */
#include "gpio/chip_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/sysfs_helpers.h"
#include "gpio/gpio_attr.h"
#include "platform/host.h"

namespace boardio {
namespace {

const char* const kClassDir = "/sys/class/gpio";

// Makes unique_ptr release the attribute text with free; its default would use delete.
struct Freed {
    void operator()(char* p) const { std::free(p); }
};

bool readNumber(const std::string& dir, const char* attr, long* out) {
    std::unique_ptr<char, Freed> text(sysfs_read_attr(dir.c_str(), attr));
    if (!text) return false;
    *out = std::strtol(text.get(), nullptr, 10);
    return true;
}

}  // namespace

int exportChipLines(const char* chipName) {
    auto names = platform::host().listDir(kClassDir);
    if (!names) return -2;
    for (const auto& name : *names) {
        if (name == "." || name == ".." || name == "export" || name == "unexport") continue;
        std::string entry = std::string(kClassDir) + "/" + name;
        auto target = platform::host().readlink(entry);
        // A match anywhere in the link target counts, so every chip whose path contains the name
        // is handled.
        if (!target || target->find(chipName) == std::string::npos) continue;
        // Only chip entries carry base and ngpio; exported line links are passed over.
        long base = 0, ngpio = 0;
        if (!readNumber(entry, "base", &base) || !readNumber(entry, "ngpio", &ngpio)) continue;
        for (long i = 0; i < ngpio; ++i) {
            struct stat st {};
            auto line = static_cast<unsigned int>(base + i);
            // errno is looked at only when stat failed. Any error other than a missing node skips
            // the line.
            if (platform::host().stat(gpioNodePath(line), &st) == 0 || errno != ENOENT) continue;
            sysfs_export_gpio_attr(static_cast<int>(line));
        }
    }
    return 1;
}

}  // namespace boardio
