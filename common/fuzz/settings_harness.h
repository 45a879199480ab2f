// The step the Qt programs' settings-file harnesses share: the first byte
// picks the file, the rest is written as it; a fresh store reads it as the
// program does and, when that read it as valid, checkRewrite checks that
// the program's own write of it holds; then the reader alone reads it once
// more. Store: a settings store of the harness's own (default-constructed
// for each step).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "qt_harness.h"

namespace qtfuzz {

template <typename Store, typename Type, size_t N, typename CheckRewrite>
int settingsFileInput(const uint8_t* data, size_t size, const Type (&types)[N], CheckRewrite checkRewrite) {
    const emu::Board& board = harnessBoard();
    if (size == 0) return 0;
    const Type type = types[data[0] % N];
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    board.clearToolCalls();
    const std::string path = Store().getXMLFileName(type).toStdString();

    board.writeFile(path, content);
    Store checked;
    if (checked.readXML(type)) checkRewrite(checked, type);

    board.writeFile(path, content);
    Store().parseXMLFile(type);
    board.remove(path);
    return 0;
}

}  // namespace qtfuzz
