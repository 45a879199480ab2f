#include "config/log.h"

#include <pthread.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "config/config_store.h"
#include "config/log_batch_sink.h"
#include "platform/host.h"

namespace boardio {
namespace {

constexpr const char* kLoggerName = "Brivanta";
constexpr const char* kLogFile = "/var/log/brivanta/log.txt";
constexpr const char* kFallbackLogFile = "logs/log.txt";
constexpr size_t kMaxFileSize = 31457280;
constexpr size_t kMaxFiles = 10;
constexpr size_t kLineBuffer = 8193;

// Info and debug lines wait in the file's buffer at most this long.
constexpr auto kFlushEvery = std::chrono::milliseconds(500);

// Made on first use (the library's load-time work may run before this
// file's static initialisers) and never destroyed, so a line logged while
// the process exits finds them intact.
struct LoggerState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> fileLogger;
    bool creationTried = false;
    bool exitHandlerSet = false;
    // The thread that writes out waiting lines.
    std::mutex flushMutex;
    std::condition_variable flushWake;
    bool flusherStarted = false;  // under flushMutex
};
LoggerState& state() {
    static LoggerState* s = new LoggerState;
    return *s;
}
std::atomic<bool> g_exiting{false};  // constant-initialised

std::atomic<bool> g_unflushed{false};

// The calling thread's info lines held back (HoldInfoLines).
thread_local bool t_holdInfo = false;
thread_local unsigned t_heldInfo = 0;

// The error lines of threads that hold lines back: the first of each kind
// a second is written, whichever thread made it; a line repeated per call
// below (libboardmgr's "Fail to ..." for a port that does not exist) by a
// caller in a loop is counted instead. A kind is the line's start, digits
// left out (a port or pid more is the same error).
struct HeldErrors {
    std::mutex mutex;
    std::chrono::steady_clock::time_point start{};
    std::set<std::string> written;  // kinds written since start
};
HeldErrors& heldErrors() {
    static auto* e = new HeldErrors;
    return *e;
}
constexpr size_t kErrorKindLength = 64;
constexpr size_t kErrorKindsPerSecond = 32;  // a flood of kinds is counted beyond these

bool repeatedError(const char* line) {
    std::string kind;
    for (const char* c = line; c && *c && kind.size() < kErrorKindLength; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) kind += *c;
    const auto now = std::chrono::steady_clock::now();
    HeldErrors& e = heldErrors();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (now - e.start >= std::chrono::seconds(1)) {
        e.start = now;
        e.written.clear();
    }
    if (e.written.size() >= kErrorKindsPerSecond) return true;
    return !e.written.insert(kind).second;
}

// A line of a thread that holds them back is counted here instead: every
// info line, and an error line whose kind was written this second.
bool heldBack(int level, const char* line = nullptr) {
    if (!t_holdInfo || logConfig().level <= 0) return false;
    if (level != 1 && !(level == 2 && repeatedError(line))) return false;
    if (t_heldInfo < ~0u) ++t_heldInfo;
    return true;
}

// Writes out the lines that wait in the file's buffer.
void flushFile() {
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        logger = state().fileLogger;
    }
    if (logger) logger->flush();
}

[[noreturn]] void flushEvery() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state().flushMutex);
            state().flushWake.wait(lock, [] { return g_unflushed.load(); });
        }
        std::this_thread::sleep_for(kFlushEvery);  // lines gather meanwhile
        g_unflushed.store(false);
        flushFile();
    }
}

// A line went into the buffer unwritten: the flusher writes it out soon.
void noteUnflushed() {
    if (g_unflushed.exchange(true)) return;
    std::lock_guard<std::mutex> lock(state().flushMutex);
    if (!state().flusherStarted) {
        state().flusherStarted = true;
        std::thread(flushEvery).detach();
    }
    state().flushWake.notify_one();
}

// A child starts with an empty buffer (nothing written twice) and with
// locks nobody holds; it has no flusher until it writes a line.
void beforeFork() {
    state().flushMutex.lock();
    state().mutex.lock();
    heldErrors().mutex.lock();
    if (state().fileLogger) state().fileLogger->flush();
}
void afterForkInParent() {
    heldErrors().mutex.unlock();
    state().mutex.unlock();
    state().flushMutex.unlock();
}
void afterForkInChild() {
    state().flusherStarted = false;
    g_unflushed.store(false);
    afterForkInParent();
}

void releaseAtExit() {
    g_exiting.store(true);
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().fileLogger) state().fileLogger->flush();
    state().fileLogger.reset();
}

// The logger is built without spdlog's registry: a process may carry two
// copies of this code (a test binary and the library), and a second
// registration of the same name would fail.
std::shared_ptr<spdlog::logger> makeLogger(const std::string& path) {
    auto sink = std::make_shared<LogBatchSink>(path, kMaxFileSize, kMaxFiles);
    return std::make_shared<spdlog::logger>(kLoggerName, std::move(sink));
}

void setGlobalLogLevel(const std::shared_ptr<spdlog::logger>& logger) {
    spdlog::level::level_enum level;
    switch (logConfig().level) {
        case 0:
            level = spdlog::level::debug;
            break;
        case 1:
            level = spdlog::level::info;
            break;
        case 2:
            level = spdlog::level::err;
            break;
        default:
            return;
    }
    spdlog::set_level(level);
    if (logger) logger->set_level(level);
}

void createLoggerLocked() {
    state().creationTried = true;
    if (!state().exitHandlerSet) {
        // The registry (console logger) must outlive our exit handler, so
        // it is made before the handler is registered.
        spdlog::default_logger_raw();
        std::atexit(releaseAtExit);
        ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
        state().exitHandlerSet = true;
    }
    std::shared_ptr<spdlog::logger> logger;
    try {
        logger = makeLogger(platform::host().resolvePath(kLogFile));
    } catch (const std::exception& e) {
        try {
            logger = makeLogger(platform::host().resolvePath(kFallbackLogFile));
            logger->set_level(spdlog::level::trace);
            logger->error("init file_logger error");
            logger->error(spdlog::string_view_t(e.what()));
            logger->flush();
        } catch (const std::exception&) {
            // Neither file opens: the library works on without a file log.
            logger.reset();
        }
    }
    setGlobalLogLevel(logger);
    state().fileLogger = logger;
}

std::shared_ptr<spdlog::logger> fileLogger() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!state().fileLogger && !state().creationTried && !g_exiting.load()) createLoggerLocked();
    return state().fileLogger;
}

void vlog(int level, const char* tag, const char* format, va_list args) {
    char prefixed[kLineBuffer];  // the buffers are not cleared: (v)snprintf terminates them
    std::snprintf(prefixed, sizeof prefixed, "[%s] : %s", tag ? tag : "", format ? format : "");
    if (!format || !std::strchr(format, '%')) {
        PrintLog(level, prefixed);
        return;
    }
    char line[kLineBuffer];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(line, kLineBuffer - 1, prefixed, args);
#pragma GCC diagnostic pop
    PrintLog(level, line);
}

}  // namespace

LogConfig& logConfig() {
    static LogConfig config;
    return config;
}

void initLogger() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!g_exiting.load()) createLoggerLocked();
}

void ResetLoggerForTesting() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().fileLogger) state().fileLogger->flush();
    state().fileLogger.reset();
    state().creationTried = false;
}

unsigned HoldInfoLines(bool hold) {
    t_holdInfo = hold;
    const unsigned held = t_heldInfo;
    t_heldInfo = 0;
    return held;
}

void PrintLog(int level, const char* line) {
    if (level < logConfig().level || heldBack(level, line)) return;
    if (g_exiting.load()) return;
    auto logger = fileLogger();
    spdlog::string_view_t text(line ? line : "");
    spdlog::level::level_enum spdLevel;
    bool writes = true;
    switch (level) {
        case 0:
            spdLevel = spdlog::level::debug;
            break;
        case 1:
            spdLevel = spdlog::level::info;
            break;
        case 2:
            spdLevel = spdlog::level::err;
            break;
        default:
            writes = false;
            spdLevel = spdlog::level::off;
            break;
    }
    // Lines go in as finished text, never as a format: "{}" and "%d" stay.
    if (writes) {
        if (logger) logger->log(spdLevel, text);
        if (logConfig().console) spdlog::default_logger_raw()->log(spdLevel, text);
    }
    if (!logger) return;
    // A write per line is about half of what a bridge request costs, so
    // info lines wait in the buffer (at most kFlushEvery). An error goes out
    // at once, with every line before it: a crash loses no error. While
    // debug lines are kept someone watches the log grow: every line at once.
    if (level >= 2 || logConfig().level <= 0)
        logger->flush();
    else
        noteUnflushed();
}

void FlushLog() {
    g_unflushed.store(false);
    flushFile();
}

void PrintLog(int level, const char* tag, const char* text) {
    if (level < logConfig().level) return;
    char line[kLineBuffer];
    std::snprintf(line, sizeof line, "[%s] : %s", tag ? tag : "", text ? text : "");
    PrintLog(level, line);
}

void Log_Debug(const char* tag, const char* format, ...) {
    if (logConfig().level > 0) return;
    va_list args;
    va_start(args, format);
    vlog(0, tag, format, args);
    va_end(args);
}

void Log_Info(const char* tag, const char* format, ...) {
    if (logConfig().level > 1 || heldBack(1)) return;
    va_list args;
    va_start(args, format);
    vlog(1, tag, format, args);
    va_end(args);
}

void Log_Error(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog(2, tag, format, args);
    va_end(args);
}

LogConfig GetLogConfigFromConfigFile() {
    LogConfig config{1, false};
    ConfigItems items{{"MinLogLevel", ""}, {"ConsoleLog", ""}};
    if (!GetLogConfig(&items)) return config;
    const std::string& level = items["MinLogLevel"];
    if (level == "DEBUG")
        config.level = 0;
    else if (level == "ERROR")
        config.level = 2;
    config.console = items["ConsoleLog"] == "Y";
    return config;
}

void LoadLogSettings() { logConfig() = GetLogConfigFromConfigFile(); }

}  // namespace boardio
