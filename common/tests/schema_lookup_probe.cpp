// schema_lookup_probe SCHEMA: for each line on standard input, checks a
// document against SCHEMA (a host path) as the programs do and prints the
// verdict and what is missing ("valid []", "unavailable [why]"). Its RUNPATH
// is its own folder alone, so a test decides whether the schema library
// lies beside it.
#include <iostream>
#include <string>

#include "common/schema_check.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: schema_lookup_probe SCHEMA\n";
        return 2;
    }
    for (std::string line; std::getline(std::cin, line);) {
        const common::SchemaVerdict verdict = common::checkAgainstSchema(QString::fromLocal8Bit(argv[1]), "<R A=\"5\"/>");
        const char* word = verdict == common::SchemaVerdict::Valid     ? "valid"
                           : verdict == common::SchemaVerdict::Invalid ? "invalid"
                                                                       : "unavailable";
        std::cout << word << " [" << common::schemaLibraryMissing() << "]" << std::endl;
    }
    return 0;
}
