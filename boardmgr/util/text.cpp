// Trimming, upper-casing and the case-blind key matching of board names.
#include <cctype>
#include <regex>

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

std::string LTrim(const std::string& s) {
    static const std::regex leading("^\\s+");
    return std::regex_replace(s, leading, "");
}

std::string RTrim(const std::string& s) {
    static const std::regex trailing("\\s+$");
    return std::regex_replace(s, trailing, "");
}

std::string Trim(const std::string& s) { return LTrim(RTrim(s)); }

std::string ToUpper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace UTIL
