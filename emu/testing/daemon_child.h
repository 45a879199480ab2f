// A program a test runs as a child process beside it (a daemon, the
// service): it never outlives the test and never holds the test's output
// open.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace emu::testing {

// Starts `program` with stdout on /dev/null and stderr into `stderrFile`.
// `prepare`, when given, runs in the child before the program starts
// (limits, environment, working folder); false ends the child with 126.
// The child's pid, or -1 when none could be made.
pid_t startDaemonChild(const std::string& program, const std::string& stderrFile,
                       const std::function<bool()>& prepare = {});

}  // namespace emu::testing
