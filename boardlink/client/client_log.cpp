#include "client_log.h"

#include <sys/stat.h>

#include <exception>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "log_sink.h"
#include "platform/files.h"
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
        refusal = e.what();
    }
    if (!logger) {
        try {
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

int levelFromFile(const std::string& path) {
    struct stat st {};
    if (platform::host().lstat(path, &st) != 0) return 1;
    std::optional<std::string> text = platform::readFile(path);
    if (!text) return 1;
    std::vector<char> buffer(text->begin(), text->end());
    buffer.push_back('\0');
    try {
        rapidxml::xml_document<> document;
        document.parse<0>(buffer.data());
        rapidxml::xml_node<>* config = document.first_node("Config");
        rapidxml::xml_node<>* level = config ? config->first_node("MinLogLevel") : nullptr;
        if (!level) return 1;
        const std::string word(level->value(), level->value_size());
        if (word == "DEBUG") return 0;
        if (word == "ERROR") return 2;
    } catch (const std::exception&) {
        // Not XML: the default level.
    }
    return 1;
}

void applyLevel(spdlog::logger& logger, int level) {
    spdlog::level::level_enum value;
    switch (level) {
        case 0: value = spdlog::level::debug; break;
        case 1: value = spdlog::level::info; break;
        case 2: value = spdlog::level::err; break;
        default: return;
    }
    logger.set_level(value);
    logger.flush_on(value);
}

}  // namespace boardlink::client
