// Test main of the Qt test binaries: widgets on the offscreen platform (so
// no display is needed) and, as in every test binary, the process on an
// empty emulated board before any test code runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "emu/profiles.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* inherited = std::getenv(emu::kTreeEnv);
    std::optional<emu::Board> base;
    if (!(inherited && emu::Board::open(inherited))) {
        base = emu::createTemporaryBoard("empty");
        base->activate();
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (base) {
        std::error_code ec;
        std::filesystem::remove_all(base->root(), ec);
    }
    return rc;
}
