/*
 * Turns printf-style calls and JSON values into finished text and hands it to the logger at one of
 * three levels. The variadic methods share write, which formats into a fixed buffer on the stack,
 * while DebugJson builds its own string. Debug texts are dropped before any formatting when the
 * log does not keep them.
 */
#include "daemon_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace boardlink::daemon {
namespace {

constexpr size_t kMaxText = 8192;

struct Text {
    char chars[kMaxText + 1];  // not cleared: vsnprintf terminates it
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void formatText(Text& text, const char* format, va_list args) { std::vsnprintf(text.chars, sizeof text.chars, format, args); }
#pragma GCC diagnostic pop

}  // namespace

void DaemonLog::Debug(const char* format, ...) {
    // A null format is refused here as well as in write, so debugTexts_ does not count a line that
    // is never written.
    if (!debugKept_ || !format) return;
    ++debugTexts_;
    va_list args;
    va_start(args, format);
    write(0, format, args);
    va_end(args);
}

void DaemonLog::Info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(1, format, args);
    va_end(args);
}

void DaemonLog::Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(2, format, args);
    va_end(args);
}

// The logger gets the finished text as a "%s" argument, so a '%' in it
// stays as it is.
void DaemonLog::write(int level, const char* format, va_list args) {
    if (!format) return;
    Text text;
    formatText(text, format, args);
    switch (level) {
        case 0:
            logger_->Debug("%s", text.chars);
            break;
        case 1:
            logger_->Info("%s", text.chars);
            break;
        default:
            logger_->Error("%s", text.chars);
            break;
    }
}

void DaemonLog::DebugJson(const char* before, const protocol::Json& value) {
    if (!debugKept_) return;
    ++debugTexts_;
    // This text does not pass through the fixed buffer, so kMaxText does not cut it.
    const std::string text = (before ? before : "") + protocol::dumpReplacing(value);
    logger_->Debug("%s", text.c_str());
}

}  // namespace boardlink::daemon
