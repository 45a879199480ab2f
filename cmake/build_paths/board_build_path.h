// Paths into the source and build trees for programs that run from the
// build (tests, benchmarks). A relative name starting with "@build/" or
// "@source/" gives the absolute path in this build's tree; the pointer stays
// valid for the life of the process. Safe between fork and exec: it neither
// allocates nor locks.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

const char* board_build_path(const char* name);

#ifdef __cplusplus
}
#endif
