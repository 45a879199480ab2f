// Test main of the service's binaries that need Qt's event loop: a
// QCoreApplication around the tests and, as in every test binary, the
// process on an empty emulated board before any test code runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "emu/profiles.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* inherited = std::getenv(emu::kTreeEnv);
    std::optional<emu::Board> base;
    if (!(inherited && emu::Board::open(inherited))) {
        base = emu::createTemporaryBoard("empty");
        base->activate();
    }
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (base) {
        std::error_code ec;
        std::filesystem::remove_all(base->root(), ec);
    }
    return rc;
}
