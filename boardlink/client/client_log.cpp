/*
 * Hands out one shared logger per process, taken from spdlog's registry when it is there and
 * otherwise built by trying the main path, then the fallback path, then a null sink. A failure to
 * open a file therefore never reaches the caller as an exception. The level is set separately, by
 * passing a code to applyLevel.
 */
#include "client_log.h"

#include <exception>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "log_level_file.h"
#include "log_sink.h"
#include "platform/host.h"

namespace boardlink::client {

std::shared_ptr<spdlog::logger> clientLogger() {
    if (auto existing = spdlog::get(kLoggerName)) return existing;
    std::shared_ptr<spdlog::logger> logger;
    std::string refusal;
    try {
        logger = std::make_shared<spdlog::logger>(
            kLoggerName, std::make_shared<NoFollowRotatingSink>(kLogPath, kLogFileSize, kLogFiles));
    } catch (const std::exception& e) {
        // Kept as a copy because the exception ends with this block, while the text can be logged
        // only once a replacement logger exists.
        refusal = e.what();
    }
    if (!logger) {
        try {
            // The result is not checked: a directory that already exists is fine, and one that
            // cannot be used makes the sink's constructor throw.
            platform::host().mkdir("logs", 0755);
            logger = std::make_shared<spdlog::logger>(
                kLoggerName, std::make_shared<NoFollowRotatingSink>(kFallbackLogPath, kLogFileSize, kLogFiles));
        } catch (const std::exception&) {
            // Nowhere to write: the client works without a log.
            logger = std::make_shared<spdlog::logger>(kLoggerName, std::make_shared<spdlog::sinks::null_sink_mt>());
        }
        logger->error("init file_logger error");
        logger->error("{}", refusal);
    }
    try {
        spdlog::register_logger(logger);
    } catch (const spdlog::spdlog_ex&) {
        // Registered meanwhile by another thread: use that one.
        if (auto existing = spdlog::get(kLoggerName)) return existing;
    }
    return logger;
}

int levelFromFile(const std::string& path) { return boardio::logLevelInFile(path); }

void applyLevel(spdlog::logger& logger, int level) {
    spdlog::level::level_enum value;
    switch (level) {
        case 0: value = spdlog::level::debug; break;
        case 1: value = spdlog::level::info; break;
        case 2: value = spdlog::level::err; break;
        // Returning here leaves both the level and the flush level as they were, so the two stay
        // equal once set.
        default: return;
    }
    logger.set_level(value);
    logger.flush_on(value);
}

}  // namespace boardlink::client
