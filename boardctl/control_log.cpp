/*
 * Formats printf-style arguments into one string and hands it to the derived class's debugLine or
 * errorLine; printable stands apart, for callers to run received text through before passing it as
 * an argument.
 */
#include "control_log.h"

#include <cstdarg>
#include <cstdio>

namespace boardctl {
namespace {

std::string vformat(const char* format, va_list args) {
    va_list again;
    // The first vsnprintf only measures but uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    // A formatting error (negative n) gives an empty text.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes from 0x80 up (UTF-8) never compare below 0x20 and pass unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

void ControlLog::debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    debugLine(text);
}

void ControlLog::error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    errorLine(text);
}

}  // namespace boardctl
