// The emulated board a harness runs on, made and activated before anything
// touches the host, removed when the process exits.
#pragma once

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
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(board->root(), ec);
        });
        return b;
    }();
    return *board;
}

}  // namespace boardlink::fuzz
