// Starting a program from an argument vector and capturing what it prints.
// No shell is ever involved: every word reaches the program as it stands.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

// Runs argv (argv[0] searched in PATH when it holds no '/'). `program`, when
// not empty, is the file actually executed while argv[0] stays as given.
RunResult spawnAndCapture(const std::vector<std::string>& argv, const RunOptions& options,
                          const std::string& program = {});

}  // namespace platform
