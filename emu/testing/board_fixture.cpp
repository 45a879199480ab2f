#include "board_fixture.h"

#include <filesystem>

namespace emu::testing {

ScopedBoard::ScopedBoard(const std::string& profile) : board_(createTemporaryBoard(profile)) { board_.activate(); }

ScopedBoard::~ScopedBoard() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    bool failed = info && info->result() && info->result()->Failed();
    if (failed) {
        std::fprintf(stderr, "board tree kept for inspection: %s\n", board_.root().c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(board_.root(), ec);
}

}  // namespace emu::testing
