// TeskCHwIoManager::Logger: tagged lines into libboardio's log.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "boardmgr/hw_io_manager.h"
#include "util/board_log_level.h"
#include "util/util.h"

namespace {

constexpr size_t kMaxText = 8192;

void writeLine(int level, const char* tag, const char* format, va_list args) {
    if (!format) return;
    char text[kMaxText + 1];  // not cleared: vsnprintf terminates it
    const char* line = format;
    if (std::strchr(format, '%')) {
        std::vsnprintf(text, sizeof text, format, args);
        line = text;
    }
    // Passed as an argument, so a '%' in the finished text stays as it is.
    switch (level) {
        case 0:
            UTIL::Log_Debug(tag, "%s", line);
            break;
        case 1:
            UTIL::Log_Info(tag, "%s", line);
            break;
        default:
            UTIL::Log_Error(tag, "%s", line);
            break;
    }
}

}  // namespace

TeskCHwIoManager::Logger::Logger(const char* name) {
    if (!name) {
        std::printf("TeskCHwIoManager::Logger, loggerName = NULL\n");
        name = "DEFAULT LOGGER";
    }
    std::strncpy(mLoggerName, name, kMaxNameLength);
}

void TeskCHwIoManager::Logger::Debug(const char* format, ...) {
    // Not formatted at all when libboardio would drop the line.
    if (!UTIL::DebugLinesKept()) return;
    va_list args;
    va_start(args, format);
    writeLine(0, mLoggerName, format, args);
    va_end(args);
}

void TeskCHwIoManager::Logger::Info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(1, mLoggerName, format, args);
    va_end(args);
}

void TeskCHwIoManager::Logger::Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(2, mLoggerName, format, args);
    va_end(args);
}
