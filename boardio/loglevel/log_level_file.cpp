/*
 * Turns the text of a settings file into a log level number, with each failure on the way, from an
 * absent file to broken XML, ending at the default 1.
 */
#include "log_level_file.h"

#include <sys/stat.h>

#include <exception>
#include <optional>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "platform/files.h"
#include "platform/host.h"

namespace boardio {

int logLevelInFile(const std::string& path) {
    struct stat st {};
    if (platform::host().lstat(path, &st) != 0) return 1;
    std::optional<std::string> text = platform::readFile(path);
    if (!text) return 1;
    // rapidxml parses in place, so it needs a writable, zero-terminated copy. The nodes point into
    // this buffer, which must therefore outlive the document.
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

}  // namespace boardio
