// panelapp-program-folder TREE [UID [GID]]: lays out the Qt programs' folder
// in a board tree as an install does, the desktop operator's files owned by
// UID (default 1000).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/command_line.h"
#include "program_folder.h"

namespace {
constexpr const char* kUsage =
    "usage: panelapp-program-folder TREE [UID [GID]]\n"
    "Lays out the Qt programs' folder (usr/lib/Brivanta/apps) in the board tree TREE as an\n"
    "install does; the desktop operator's files are owned by UID (1000 unless given).\n";
}  // namespace

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage)) return *exit;
    if (argc < 2 || argc > 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    auto board = emu::Board::open(argv[1]);
    if (!board) {
        std::fprintf(stderr, "%s is not a board tree\n", argv[1]);
        return 1;
    }
    try {
        const unsigned long uid = argc > 2 ? std::stoul(argv[2]) : 1000;
        const unsigned long gid = argc > 3 ? std::stoul(argv[3]) : uid;
        // The program folder is resolved on the board the tree stands for.
        board->activate();
        panelapp::emulated::placeProgramFolder(*board, static_cast<uid_t>(uid), static_cast<gid_t>(gid));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
