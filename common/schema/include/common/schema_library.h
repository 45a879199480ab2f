// The schema checks' own library, loaded by the Qt programs at their first
// check: xerces-c and what it links (libcurl and its TLS and Kerberos chain)
// cost a program's start as much as its window does, and most checks come
// after the window is up.
#pragma once

#include <cstddef>

namespace common {

// Looked up in the program's library path (its RUNPATH: the suite's library
// folder).
inline constexpr const char* kSchemaLibrary = "libboardschema.so.0";
inline constexpr const char* kSchemaCheckSymbol = "board_schema_check";
// int board_schema_start(void): starts xerces-c ahead of the first check
// (optional; a check starts it too). Answers as a check does.
inline constexpr const char* kSchemaStartSymbol = "board_schema_start";

// board_schema_check's answers.
// kSchemaNotStarted: xerces-c did not initialise.
enum SchemaAnswer : int { kSchemaValid = 0, kSchemaInvalid = 1, kSchemaUnavailable = 2, kSchemaNotStarted = 3 };

// int board_schema_check(const char* schemaFile, const char* document, size_t size):
// `schemaFile` a file name xerces-c opens itself, the document's bytes.
using SchemaCheckFunction = int (*)(const char*, const char*, std::size_t);

}  // namespace common
