// libboardmgr's log lines go into libboardio's log. A debug line is not
// even formatted unless libboardio keeps debug lines: most calls of the
// library log one, and libboardio would drop the text at its default level.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "util/board_log_level.h"
#include "util/boardio_api.h"
#include "util/util.h"

namespace UTIL {
namespace {

void logV(int level, const char* tag, const char* format, va_list args) {
    if (std::strchr(format, '%') == nullptr) {
        Tesk_Log(level, tag, format);
        return;
    }
    char text[8193];  // not cleared: vsnprintf terminates it
    std::vsnprintf(text, sizeof text, format, args);
    Tesk_Log(level, tag, text);
}

}  // namespace

void Log_Debug(const char* tag, const char* format, ...) {
    if (!DebugLinesKept()) return;
    va_list args;
    va_start(args, format);
    logV(0, tag, format, args);
    va_end(args);
}

void Log_Info(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logV(1, tag, format, args);
    va_end(args);
}

void Log_Error(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logV(2, tag, format, args);
    va_end(args);
}

}  // namespace UTIL
