/*
 * Keeps each numbered DMI OEM string in its own file under the board's state directory, so
 * setting, removing and reading one are plain operations on that file.
 */
#include "emu/dmi.h"

namespace emu {
namespace {

std::string oemPath(const Board& board, int number) {
    return board.stateDir() + "/state/dmi/oem-string-" + std::to_string(number);
}

}  // namespace

void setOemString(const Board& board, int number, const std::string& text) {
    board.writeFile(oemPath(board, number), text);
}

void removeOemString(const Board& board, int number) { board.remove(oemPath(board, number)); }

std::optional<std::string> oemString(const Board& board, int number) { return board.readFile(oemPath(board, number)); }

}  // namespace emu
