// Test main of the service's Qt tests: the process on an empty emulated
// board in a run folder of its own, as every test binary, and a
// QCoreApplication around the tests (the restart waits in the main
// thread's event queue).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "board_test_run.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return emu::testing::runTestsOnBoard([&] {
        QCoreApplication app(argc, argv);
        return RUN_ALL_TESTS();
    });
}
