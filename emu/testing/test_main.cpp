// Every test binary starts on an empty emulated board before any test code
// runs, so nothing a test does can reach this machine's hardware or state.
#include <gtest/gtest.h>

#include "board_test_run.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run the binary; threadsafe style keeps them clean.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return emu::testing::runTestsOnBoard([] { return RUN_ALL_TESTS(); });
}
