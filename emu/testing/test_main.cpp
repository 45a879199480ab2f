// Every test binary starts on an empty emulated board before any test code
// runs, so nothing a test does can reach this machine's hardware or state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "emu/profiles.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run the binary; threadsafe style keeps them clean.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death-test child inherits its parent's board; everyone else gets a
    // fresh one that is removed at the end.
    const char* inherited = std::getenv(emu::kTreeEnv);
    std::optional<emu::Board> base;
    if (!(inherited && emu::Board::open(inherited))) {
        base = emu::createTemporaryBoard("empty");
        base->activate();
    }
    int rc = RUN_ALL_TESTS();
    if (base) {
        std::error_code ec;
        std::filesystem::remove_all(base->root(), ec);
    }
    return rc;
}
