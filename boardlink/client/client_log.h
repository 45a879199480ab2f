// libboardlink's own log: the rotating logger "Client" (30 MiB a file, 10
// files kept) on "/var/log/brivanta/client_log.txt", or on
// "logs/client_log.txt" in the working directory when that cannot be
// opened, or on nothing when neither can. It stays registered under its
// name for the life of the process, so a later client uses it again.
#pragma once

#include <memory>
#include <string>

#include <spdlog/logger.h>

namespace boardlink::client {

inline constexpr const char* kLoggerName = "Client";
inline constexpr const char* kLogPath = "/var/log/brivanta/client_log.txt";
inline constexpr const char* kFallbackLogPath = "logs/client_log.txt";
inline constexpr const char* kLevelFile = "./config.xml";
inline constexpr size_t kLogFileSize = 31457280;
inline constexpr size_t kLogFiles = 10;

// The process's "Client" logger, made on first use.
std::shared_ptr<spdlog::logger> clientLogger();

// The level in the level file, by libboardio's rule (boardio::logLevelInFile).
int levelFromFile(const std::string& path = kLevelFile);

// 0 debug, 1 info, 2 error: the logger's level and its flush level. Other
// codes change nothing.
void applyLevel(spdlog::logger& logger, int level);

}  // namespace boardlink::client
