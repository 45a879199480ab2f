// The emulated board a harness runs on, made and activated before anything
// touches the host, removed when the process exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "emu/board.h"
#include "emu/profiles.h"

namespace boardlink::fuzz {

inline const emu::Board& activeBoard(const std::string& profile) {
    static emu::Board* board = [&] {
        auto* b = new emu::Board(emu::createTemporaryBoard(profile));
        b->setVirtualSleep(true);  // tones and refreshes never wait
        b->activate();
        // Relative paths (a client's "./config.xml") stay in the tree too.
        if (::chdir(b->root().c_str()) != 0) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(board->root(), ec);
        });
        return b;
    }();
    return *board;
}

}  // namespace boardlink::fuzz
