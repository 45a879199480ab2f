// Rewriting a settings file so that a crash or a full disk leaves either
// the old or the new contents, never a truncated file.
#pragma once

#include <string>

namespace boardio {

// The file may be changed: it is missing, or it opens for writing (a file
// that is read-only for the process stays as it is).
bool configFileWritable(const std::string& path);

// Replaces the file's contents as one step, keeping owner and mode.
// 0, or an errno value (the old file is intact).
int writeConfigFile(const std::string& path, const std::string& contents);

}  // namespace boardio
