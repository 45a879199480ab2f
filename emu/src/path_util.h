#pragma once
#include <optional>
#include <string>

namespace emu {

// Lexical clean-up of an absolute or relative path: collapses "//", "." and
// ".." (never above the first component), drops a trailing '/'.
std::string normalisePath(const std::string& path);

// path is base or lies below it.
bool isUnder(const std::string& path, const std::string& base);

// `path` made absolute against the working directory `cwd` and cleaned up.
std::string absolutePath(const std::string& path, const std::string& cwd);

// Where `path` (an absolute path below `root`) leads on disk, following the
// symbolic links on the way (the last component's too when `followLast`)
// the way the kernel would. nullopt when a link or a ".." leads out of
// `root`, or when links nest too deep to follow.
std::optional<std::string> resolveWithin(const std::string& root, const std::string& path, bool followLast);

}  // namespace emu
