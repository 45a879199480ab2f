// The board's DMI OEM strings as the `dmidecode` stand-in reports them.
// Kept as text in the tree's emulator state (.emu/state/dmi/).
#pragma once

#include <optional>
#include <string>

#include "emu/board.h"

namespace emu {

void setOemString(const Board& board, int number, const std::string& text);
void removeOemString(const Board& board, int number);
std::optional<std::string> oemString(const Board& board, int number);

}  // namespace emu
