// boardlinkd's log lines, into libboardio's log through TeskCHwIoManager's
// logger. A debug line's text (a request written out as JSON, a formatted
// line) is built only when the log keeps debug lines: the library would
// drop it after it was made for nothing.
#pragma once

#include <cstdarg>

#include "boardlink/protocol.h"
#include "boardmgr/hw_io_manager.h"

namespace boardlink::daemon {

class DaemonLog {
public:
    DaemonLog(TeskCHwIoManager::Logger& logger, bool debugKept) : logger_(&logger), debugKept_(debugKept) {}

    bool debugKept() const { return debugKept_; }

    // Formatted printf-style (at most 8192 characters) when written.
    void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A debug line of `before` and the value written as compact JSON.
    void DebugJson(const char* before, const protocol::Json& value);

    // Debug texts built so far (each one is written).
    unsigned debugTextsBuilt() const { return debugTexts_; }

private:
    // 0 debug, 1 info, 2 error.
    void write(int level, const char* format, va_list args);

    TeskCHwIoManager::Logger* logger_;
    bool debugKept_;
    unsigned debugTexts_ = 0;
};

}  // namespace boardlink::daemon
