// Test main of the Qt test binaries: widgets on the offscreen platform (so
// no display is needed) and, as in every test binary, the process on an
// empty emulated board before any test code runs, in a run folder of its
// own (removed when the run passes, so no board a test made is left).
#include <gtest/gtest.h>

#include <QApplication>

#include "board_test_run.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return emu::testing::runTestsOnBoard([&] {
        QApplication app(argc, argv);
        return RUN_ALL_TESTS();
    });
}
