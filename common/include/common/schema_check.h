// Validation of a settings document against its XSD with xerces-c (in
// libboardschema.so.0, loaded at the first check).
//
// The document is checked from the bytes the caller read (the same bytes it
// then parses), against the one schema given: hints inside the document
// (schema locations, DOCTYPE, external entities) are not followed, since a
// settings file may be writable by the desktop user while root reads it.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <string>

#include "common/schema_library.h"

namespace common {

enum class SchemaVerdict {
    Valid,
    Invalid,      // the document does not match the schema (or is not XML)
    Unavailable,  // no verdict: the schema is missing, unreadable or broken, or xerces did not start
};

// Checks of this process that gave no verdict (Unavailable), and the
// reason of the last of them: a program tells "could not check" apart from
// what the files say.
struct SchemaChecksWithoutVerdict {
    int count = 0;
    std::string last;
};
SchemaChecksWithoutVerdict schemaChecksWithoutVerdict();

// The schema file (a host path) opens for reading.
bool schemaReadable(const QString& schemaPath);

// One check: the schema loaded as a grammar (in a parser of the check's
// own), a validating parse (schema processing, namespaces, validation errors
// fatal), the parser's error count as the verdict. xerces-c is started at the
// library's first check (or by its preload) and stopped when the library is
// closed. Checks in one process never overlap (xerces-c's global state). Without the schema
// library: Unavailable, and the reason logged once while it stays missing
// (each check looks for it again).
// In the helper process (below), the check ends by `due` at the latest:
// its answer, and the helper's start when one is started for it; a `due`
// already past gives no verdict at once. In this process `due` is not used.
SchemaVerdict checkAgainstSchema(const QString& schemaPath, const QByteArray& document,
                                 std::chrono::steady_clock::time_point due = std::chrono::steady_clock::time_point::max());

// Loads the schema library and starts xerces-c on a thread of its own, so a
// program's first check finds them ready (or waits for them) instead of
// doing that work itself. With the checks in the helper process: starts
// the helper, which does that work in its own process meanwhile.
void preloadSchemaLibrary();

// From now on this process's checks run in the helper process
// boardschema-check (looked up beside the schema library, in the program's
// library path; `program` in its place when given), started at the first
// check (or by the preload) and ended when the library would be closed: the
// program then never maps xerces-c and its chain, not even the TLS
// libraries that stay once loaded. A helper that cannot be started is what
// is missing (schemaLibraryMissing); one that ends or gives no answer
// within SchemaHelperProcess::kAnswerTime or the check's due (at its start
// or a check), or answers what is no verdict, is killed, that check has no
// verdict, and the next check starts another.
void checkSchemasInHelperProcess(const std::string& program = {});
// Back to the checks in this process (the helper, if any, is ended).
void checkSchemasInThisProcess();

// Closes the schema library (or ends the helper) once no check has run for
// `idle` (and opens it again at the next check): xerces-c and its chain are mapped pages a
// program that checks only at its start and on a rare save need not keep.
// Zero (the default) keeps it loaded for the process's life.
void closeSchemaLibraryWhenIdle(std::chrono::milliseconds idle);

// Empty when the schema library is there (it is opened then, as for a
// check); otherwise what is missing, for the operator.
std::string schemaLibraryMissing();

// How often this process opened and closed the schema library (or started
// and ended the helper).
struct SchemaLibraryCounts {
    int loads = 0;
    int closes = 0;
    long helperPid = 0;  // the running helper's process id; 0 when none
};
SchemaLibraryCounts schemaLibraryCounts();

// The schema library opened, or no check with the reason logged (then
// nothing stays open). `library`: a name dlopen looks up; the checks use
// kSchemaLibrary.
struct LoadedSchemaLibrary {
    void* handle = nullptr;
    SchemaCheckFunction check = nullptr;
};
LoadedSchemaLibrary loadSchemaLibrary(const char* library);
void closeSchemaLibrary(LoadedSchemaLibrary& library);

}  // namespace common
