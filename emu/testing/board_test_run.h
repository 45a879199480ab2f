// Runs a test binary's tests on an empty emulated board, made before any
// test code runs, so nothing a test does can reach this machine's hardware
// or state. Every test main calls it; a Qt one wraps its application object
// around `run`.
#pragma once

#include <functional>

namespace emu::testing {

// Every board tree of the run goes into a fresh folder made the process's
// temporary folder (also for the death-test children it starts), removed
// when the tests pass and named when they fail. A death-test child inherits
// its parent's board and folder instead.
int runTestsOnBoard(const std::function<int()>& run);

}  // namespace emu::testing
