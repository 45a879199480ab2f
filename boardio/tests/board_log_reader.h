// Test support: a fresh libboardio log on the test's board, and its lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "config/config_store.h"
#include "config/log.h"
#include "emu/board.h"

namespace boardio::testing {

inline constexpr const char* kBoardLogFile = "/var/log/brivanta/log.txt";

// Starts the log and the settings paths over on the active board.
inline void freshLibraryState() {
    logConfig().level = 0;
    ResetLoggerForTesting();
    ResetConfigPathsForTesting();
}

// Every line logged so far, as the file holds it.
inline std::vector<std::string> logLines(const emu::Board& board) {
    std::vector<std::string> out;
    std::istringstream in(board.readFile(kBoardLogFile).value_or(""));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Lines holding the text (tag and message, e.g. "[IO/I2C] : ...").
inline int countContaining(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace boardio::testing
