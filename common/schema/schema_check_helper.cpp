// boardschema-check: the schema checks of libboardschema.so.0 for one
// parent, over the socket it was given as standard input and output (the
// exchange is in common/schema_library.h).
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/schema_library.h"

extern "C" int board_schema_start();
extern "C" int board_schema_check(const char* schemaFile, const char* document, std::size_t size);

namespace {

// False at end of input (or on an error): the parent is gone or done.
bool readAll(void* buffer, std::size_t size) {
    auto* at = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::read(STDIN_FILENO, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool answer(int value) {
    const unsigned char byte = static_cast<unsigned char>(value);
    for (;;) {
        const ssize_t n = ::write(STDOUT_FILENO, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv,
                                      "usage: boardschema-check\n"
                                      "Checks settings documents against their schemas for the program that started it,\n"
                                      "over the socket it has as standard input and output.\n",
                                      {}, cli::Scan::OptionsOnly))
        return *exit;
    if (!answer(board_schema_start())) return 1;
    std::string schemaFile;
    std::vector<char> document;
    for (;;) {
        std::uint32_t nameSize = 0;
        std::uint64_t documentSize = 0;
        if (!readAll(&nameSize, sizeof nameSize)) return 0;
        if (!readAll(&documentSize, sizeof documentSize)) return 1;
        if (nameSize == 0 || nameSize > common::kSchemaHelperNameMax ||
            documentSize > common::kSchemaHelperDocumentMax) {
            std::fprintf(stderr, "boardschema-check: request out of bounds (name %u, document %llu bytes)\n",
                         nameSize, static_cast<unsigned long long>(documentSize));
            return 1;
        }
        schemaFile.assign(nameSize, '\0');
        document.resize(documentSize);
        if (!readAll(schemaFile.data(), nameSize) || !readAll(document.data(), documentSize)) return 1;
        // A name with a NUL in it would name another file than the one sent.
        const int verdict = schemaFile.find('\0') != std::string::npos
                                ? common::kSchemaUnavailable
                                : board_schema_check(schemaFile.c_str(), document.data(), document.size());
        if (!answer(verdict)) return 1;
    }
}
