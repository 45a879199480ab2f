// The board's name and BIOS version from the kernel's DMI id files.
#include <regex>

#include "models/model_table.h"
#include "platform/host.h"
#include "util/util.h"

namespace UTIL {
namespace {

// What `cat path` prints, at most maxBytes of it; empty when cat cannot run.
std::string catFirstBytes(const std::string& path, size_t maxBytes) {
    platform::RunResult r = platform::run({"cat", path});
    if (!r.started) return {};
    return r.output.substr(0, maxBytes);
}

}  // namespace

std::string GetModelName() { return Trim(catFirstBytes("/sys/class/dmi/id/board_name", 101)); }

bool IsKybMiniPcDevice() {
    std::string version = catFirstBytes("/sys/class/dmi/id/bios_version", 101);
    if (version.empty()) return false;
    std::string prefix = Trim(version).substr(0, 5);
    static const std::regex fiveAlnum("(^[a-zA-Z0-9]{5})", std::regex::icase);
    if (!std::regex_match(prefix, fiveAlnum)) return false;
    for (const auto& p : models::kybMiniPcBiosPrefixes())
        if (prefix == p) return true;
    return false;
}

}  // namespace UTIL
