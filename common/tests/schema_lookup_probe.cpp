// schema_lookup_probe SCHEMA [--helper]: for each line on standard input,
// checks a document against SCHEMA (a host path) as the programs do and
// prints the verdict and what is missing ("valid []", "unavailable [why]").
// --helper: in the helper process, as panelapp checks. Its RUNPATH is its
// own folder alone, so a test decides whether the schema library (and the
// helper) lie beside it.
#include <iostream>
#include <string>

#include "common/schema_check.h"

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "--helper")) {
        std::cerr << "usage: schema_lookup_probe SCHEMA [--helper]\n";
        return 2;
    }
    if (argc == 3) common::checkSchemasInHelperProcess();
    for (std::string line; std::getline(std::cin, line);) {
        const common::SchemaVerdict verdict = common::checkAgainstSchema(QString::fromLocal8Bit(argv[1]), "<R A=\"5\"/>");
        const char* word = verdict == common::SchemaVerdict::Valid     ? "valid"
                           : verdict == common::SchemaVerdict::Invalid ? "invalid"
                                                                       : "unavailable";
        std::cout << word << " [" << common::schemaLibraryMissing() << "]" << std::endl;
    }
    return 0;
}
