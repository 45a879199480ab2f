// The failover switch's way to the settings file, without widgets: what
// the switch shows after each step of sends, answers and answer times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailoverSwitchCommit.h"

namespace {

using playerfailover::FailoverSwitchCommit;

// s: a switch sent with the service heard; n: one with the service not
// heard; a0 / a1: an answer holding 0 / 1; t: the answer's time over.
// `taken`: for each step, whether it was sent, taken, or found a switch
// unanswered (1) or not (0).
struct Case {
    const char* what;
    int file;
    std::vector<std::string> steps;
    std::vector<int> taken;
    int fileAfter;
    bool waitingAfter;
};

TEST(FailoverSwitchCommit, ShowsTheFilesValueOnceASwitchWasNotAnswered) {
    const Case cases[] = {
        {"answered", 0, {"s", "a1"}, {1, 1}, 1, false},
        {"not written: the file's value", 0, {"s", "a0"}, {1, 1}, 0, false},
        // The measured case: heard, ended before answering, started again.
        {"not answered in time", 0, {"s", "t"}, {1, 1}, 0, false},
        {"the late answer is not taken", 0, {"s", "t", "a1"}, {1, 1, 0}, 0, false},
        {"an answer nobody asked for", 0, {"a1"}, {0}, 0, false},
        {"one answer per switch", 1, {"s", "a0", "a1"}, {1, 1, 0}, 0, false},
        {"two switches, two answers", 0, {"s", "s", "a1", "a0"}, {1, 1, 1, 1}, 0, false},
        {"two switches, one answered", 0, {"s", "s", "a1"}, {1, 1, 1}, 1, true},
        {"then its time is over", 0, {"s", "s", "a1", "t"}, {1, 1, 1, 1}, 1, false},
        {"the service not heard: nothing sent", 1, {"n", "a0"}, {0, 0}, 1, false},
        {"time over with nothing waiting", 1, {"t"}, {0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailoverSwitchCommit commit(c.file);
        std::vector<int> taken;
        for (const std::string& step : c.steps) {
            if (step == "s") taken.push_back(commit.send(true));
            if (step == "n") taken.push_back(commit.send(false));
            if (step == "a0") taken.push_back(commit.answer(0));
            if (step == "a1") taken.push_back(commit.answer(1));
            if (step == "t") taken.push_back(commit.answerTimeOver());
        }
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(commit.fileValue(), c.fileAfter);
        EXPECT_EQ(commit.waiting(), c.waitingAfter);
    }
}

}  // namespace
