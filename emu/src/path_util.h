#pragma once
#include <string>

namespace emu {

// Lexical clean-up of an absolute or relative path: collapses "//", "." and
// ".." (never above the first component), drops a trailing '/'.
std::string normalisePath(const std::string& path);

// path is base or lies below it.
bool isUnder(const std::string& path, const std::string& base);

}  // namespace emu
