// Cases whose end the test command must report as it was: registered by the
// project's own helper in a project of their own (CMakeLists.txt here), never
// in the test command's run (run-case-registration-test.sh reads them).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Over the 5 s bound the project here gives each case.
void runPastTheBound() { std::this_thread::sleep_for(std::chrono::seconds(8)); }

}  // namespace

TEST(CaseRegistration, Passes01) {}
TEST(CaseRegistration, Passes02) {}
TEST(CaseRegistration, Passes03) {}
TEST(CaseRegistration, Passes04) {}
TEST(CaseRegistration, Passes05) {}
TEST(CaseRegistration, SkipsItself) { GTEST_SKIP() << "skipped on purpose"; }
TEST(CaseRegistration, RunsPastItsBound) { runPastTheBound(); }
TEST(CaseRegistration, Passes06) {}
// Ends its process as a passing program does, before the cases after it.
TEST(CaseRegistration, EndsItsProcessWithStatusZero) { std::_Exit(0); }
TEST(CaseRegistration, FailsAfterTheEarlyEnd) { FAIL() << "failed on purpose"; }
TEST(CaseRegistration, Passes07) {}
TEST(CaseRegistration, Passes08) {}
TEST(CaseRegistration, Passes09) {}
TEST(CaseRegistration, Passes10) {}

// Given message-queue room (RESOURCE_GROUPS "mqueue:1"): the test main takes
// it machine-wide first, and the bound counts from there.
TEST(QueueRoomBound, PassesAfterAWaitLongerThanItsBound) {}
TEST(QueueRoomBound, RunsPastItsBoundAfterTheWait) { runPastTheBound(); }
