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

// The same checks in a process of their own (boardschema-check, installed
// beside the library): a program that checks only at its start and on a
// rare save then never maps xerces-c and its chain, some of which (the TLS
// libraries) cannot be unloaded once started.
//
// On a stream socket on its standard input and output: first the helper
// writes one byte, board_schema_start's answer; then for each request
//   uint32 schema file name's length, uint64 document's length (host order),
//   the name's bytes, the document's bytes
// it writes one byte, board_schema_check's answer. It ends at end of input,
// and on a request beyond the bounds below (the stream is no longer in step).
inline constexpr const char* kSchemaHelperProgram = "boardschema-check";
inline constexpr std::size_t kSchemaHelperNameMax = 4096;
inline constexpr std::size_t kSchemaHelperDocumentMax = 64u << 20;

}  // namespace common
