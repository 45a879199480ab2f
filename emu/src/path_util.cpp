#include "path_util.h"

#include <vector>

namespace emu {

std::string normalisePath(const std::string& path) {
    bool abs = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!abs)
                parts.push_back(part);
        } else {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& part : parts) {
        out.push_back('/');
        out.append(part);
    }
    if (!abs && !out.empty()) out.erase(0, 1);
    if (abs && out.empty()) out.push_back('/');
    if (out.empty()) out.push_back('.');
    return out;
}

bool isUnder(const std::string& path, const std::string& base) {
    if (path.compare(0, base.size(), base) != 0) return false;
    return path.size() == base.size() || path[base.size()] == '/' || base == "/";
}

}  // namespace emu
