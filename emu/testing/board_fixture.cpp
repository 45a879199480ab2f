/*
 * Gives a test a temporary board tree, active from construction and cleaned up at destruction, and
 * can loosen a tree's modes for processes of other users.
 */
#include "board_fixture.h"

#include <sys/stat.h>

#include <filesystem>

namespace emu::testing {

ScopedBoard::ScopedBoard(const std::string& profile) : board_(createTemporaryBoard(profile)) { board_.activate(); }

ScopedBoard::~ScopedBoard() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test info is null, which counts as not failed, so the tree is removed.
    bool failed = info && info->result() && info->result()->Failed();
    if (failed) {
        std::fprintf(stderr, "board tree kept for inspection: %s\n", board_.root().c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(board_.root(), ec);
}

void openTreeToOtherUsers(const std::string& root) {
    namespace fs = std::filesystem;
    // Climbs only while the folder name starts with "boardemu", so a shared parent such as /tmp
    // keeps its mode.
    for (fs::path p = root; p.filename().string().rfind("boardemu", 0) == 0; p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) break;
        ::chmod(p.c_str(), (st.st_mode & 07777) | S_IXGRP | S_IXOTH);
    }
    for (const auto& e : fs::recursive_directory_iterator(root + "/.emu"))
        ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
    ::chmod((root + "/.emu").c_str(), 0777);
}

}  // namespace emu::testing
