// Internals of the emulated firmware shared by its stand-in tool.
#pragma once

#include <map>

#include "emu/fwsetup.h"

namespace emu::fwsetup {

using OptionMap = std::map<std::string, Option>;

OptionMap loadOptions(const Board& board);
// Sets the value of an existing option; false when there is no such option.
bool writeOptionValue(const Board& board, const std::string& name, long long value);
// The failure injected for calls naming this option (or for every call).
std::optional<Failure> injectedFailure(const Board& board, const std::string& optionName);

}  // namespace emu::fwsetup
