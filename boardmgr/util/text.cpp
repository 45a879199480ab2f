// Trimming, upper-casing and the case-blind key matching of board names.
#include <cctype>

#include "util/util.h"

namespace UTIL {

bool ContainsCString(const std::string& text, const std::string& key) {
    std::string t = ToUpper(Trim(text));
    std::string k = ToUpper(Trim(key));
    // An empty key would occur in every name.
    if (t.empty() || k.empty()) return false;
    return t.find(k) != std::string::npos;
}

bool ContainsVectorElm(const std::string& text, const std::vector<std::string>& keys) {
    if (text.empty() || keys.empty()) return false;
    for (const auto& key : keys)
        if (ContainsCString(text, key)) return true;
    return false;
}

// Plain scans: the board-name checks run on every sensor read, where a
// pattern matcher costs more than the read itself.
namespace {
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

std::string LTrim(const std::string& s) {
    size_t start = 0;
    while (start < s.size() && blank(s[start])) ++start;
    return s.substr(start);
}

std::string RTrim(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && blank(s[end - 1])) --end;
    return s.substr(0, end);
}

std::string Trim(const std::string& s) { return LTrim(RTrim(s)); }

std::string ToUpper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace UTIL
