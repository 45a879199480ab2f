// boardemu: makes emulated board trees and shows what happened on them.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "emu/board.h"
#include "emu/profiles.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  boardemu profiles              list the board profiles\n"
                 "  boardemu create DIR [PROFILE]  make a board tree (profile \"empty\" by default)\n"
                 "  boardemu tools DIR             the outside-tool calls recorded on the board\n"
                 "  boardemu events DIR            the device events recorded on the board\n"
                 "  boardemu violations DIR        strict-mode violations on the board\n");
    return 2;
}

std::optional<emu::Board> openTree(const char* dir) {
    auto b = emu::Board::open(dir);
    if (!b) std::fprintf(stderr, "boardemu: %s is not a board tree\n", dir);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    try {
        if (cmd == "profiles") {
            for (const auto& p : emu::profiles()) std::printf("%-16s %s\n", p.name.c_str(), p.description.c_str());
            return 0;
        }
        if (argc < 3) return usage();
        if (cmd == "create") {
            auto b = emu::createBoard(argv[2], argc > 3 ? argv[3] : "empty");
            std::printf("%s\n", b.root().c_str());
            return 0;
        }
        auto b = openTree(argv[2]);
        if (!b) return 1;
        if (cmd == "tools") {
            for (const auto& call : b->toolCalls()) std::printf("%s\n", emu::encodeArgv(call).c_str());
        } else if (cmd == "events") {
            for (const auto& e : b->events()) std::printf("%s\n", e.c_str());
        } else if (cmd == "violations") {
            auto v = b->violations();
            for (const auto& e : v) std::printf("%s\n", e.c_str());
            return v.empty() ? 0 : 1;
        } else {
            return usage();
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
