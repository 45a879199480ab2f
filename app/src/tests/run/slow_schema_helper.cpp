// A schema helper that answers as boardschema-check does, from the same
// library, but late: each check whose schema file name holds one of the
// comma-separated words of SLOW_SCHEMA_MATCH is answered SLOW_SCHEMA_DELAY_MS
// late, during the first SLOW_SCHEMA_FOR_MS of its life (a busy, slow
// board checking a large list); with SLOW_SCHEMA_HANG_AT=N it never
// answers its Nth check. Put in the helper's place for a test.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/schema_library.h"

extern "C" int board_schema_start();
extern "C" int board_schema_check(const char* schemaFile, const char* document, std::size_t size);

namespace {

bool readAll(void* buffer, std::size_t size) {
    auto* at = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::read(STDIN_FILENO, at, size);
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool answer(int value) {
    const unsigned char byte = static_cast<unsigned char>(value);
    return ::write(STDOUT_FILENO, &byte, 1) == 1;
}

long number(const char* name) {
    const char* text = std::getenv(name);
    return text ? std::atol(text) : 0;
}

bool matches(const std::string& schemaFile) {
    const char* words = std::getenv("SLOW_SCHEMA_MATCH");
    if (!words) return false;
    std::string all = words;
    for (std::size_t from = 0; from <= all.size();) {
        const std::size_t comma = all.find(',', from);
        const std::string word = all.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!word.empty() && schemaFile.find(word) != std::string::npos) return true;
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return false;
}

}  // namespace

int main() {
    const auto started = std::chrono::steady_clock::now();
    const auto delay = std::chrono::milliseconds(number("SLOW_SCHEMA_DELAY_MS"));
    const auto slowFor = std::chrono::milliseconds(number("SLOW_SCHEMA_FOR_MS"));
    if (!answer(board_schema_start())) return 1;
    const long hangAt = number("SLOW_SCHEMA_HANG_AT");
    std::string schemaFile;
    std::vector<char> document;
    for (long check = 1;; ++check) {
        std::uint32_t nameSize = 0;
        std::uint64_t documentSize = 0;
        if (!readAll(&nameSize, sizeof nameSize)) return 0;
        if (!readAll(&documentSize, sizeof documentSize)) return 1;
        if (nameSize == 0 || nameSize > common::kSchemaHelperNameMax || documentSize > common::kSchemaHelperDocumentMax)
            return 1;
        schemaFile.assign(nameSize, '\0');
        document.resize(documentSize);
        if (!readAll(schemaFile.data(), nameSize) || !readAll(document.data(), documentSize)) return 1;
        if (check == hangAt) ::pause();
        const int verdict = board_schema_check(schemaFile.c_str(), document.data(), document.size());
        if (matches(schemaFile) && std::chrono::steady_clock::now() - started < slowFor)
            std::this_thread::sleep_for(delay);
        if (!answer(verdict)) return 1;
    }
}
