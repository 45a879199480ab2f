// The hang rule and the name lookup, on plain values.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProcessCheck.h"
#include "ProcessStat.h"

namespace appMonitor {
namespace {

TEST(ProcessCheck, HangRule) {
    struct Case {
        char state;
        double cpu;
        const char* wchan;
        bool hung;
    } cases[] = {
        {'S', 0.0, "futex_do_wait", true},     // blocked on a lock
        {'S', 0.5, "futex_", true},
        {'S', 0.5, "do_nanosleep", false},     // sleeping by choice
        {'S', 0.5, "0", false},
        {'S', 0.5, "Futex_wait", false},
        {'R', 50.0, "0", false},               // busy, but not all of a CPU
        {'R', 90.0, "0", false},
        {'R', 95.0, "0", true},                // spinning
        {'R', 350.0, "0", true},               // several threads spinning
        {'S', 1.0, "futex_do_wait", false},    // from 1 % up only the share counts
        {'S', 0.99, "futex_do_wait", true},
    };
    for (const auto& c : cases) EXPECT_EQ(judgeHung(c.state, c.cpu, c.wchan), c.hung) << c.state << " " << c.cpu << " " << c.wchan;
    // Only running and sleeping processes can hang.
    for (char s : {'D', 'T', 't', 'W', 'X', 'Z', 'I', '?'}) {
        EXPECT_FALSE(judgeHung(s, 95.0, "0")) << s;
        EXPECT_FALSE(judgeHung(s, 0.0, "futex_do_wait")) << s;
    }
}

TEST(ProcessCheck, StateLetters) {
    const std::pair<char, PROCESS_STAT> letters[] = {{'D', PS_UNINTERRUPTIBLE}, {'R', PS_RUNNING}, {'S', PS_SLEEPING},
                                                     {'T', PS_STOPPED},         {'t', PS_TRACED},  {'W', PS_PAGING},
                                                     {'X', PS_DEAD},            {'Z', PS_ZOMBIE}};
    for (auto [letter, code] : letters) EXPECT_EQ(processStatFromLetter(letter), code) << letter;
    EXPECT_FALSE(processStatFromLetter('I'));
    EXPECT_FALSE(processStatFromLetter('s'));
}

TEST(ProcessCheck, NameIsTheBaseNameOfArgv0OrTheExecutable) {
    auto entry = [](std::string argv0, std::string exe, char state = 'S') {
        platform::ProcessEntry e;
        e.pid = 42;
        e.argv0 = std::move(argv0);
        e.executable = std::move(exe);
        e.state = state;
        return e;
    };
    EXPECT_TRUE(isProcessOf(entry("/opt/app/player", "/opt/app/player"), "player"));
    EXPECT_TRUE(isProcessOf(entry("player", ""), "player"));
    EXPECT_TRUE(isProcessOf(entry("/usr/bin/python3", "/opt/app/player"), "player"));
    EXPECT_TRUE(isProcessOf(entry("x", "/opt/app/player (deleted)"), "player"));
    EXPECT_TRUE(isProcessOf(entry("/opt/a name;with $(odd) chars", ""), "a name;with $(odd) chars"));
    // Not a pattern: neither part of a name nor more of it.
    EXPECT_FALSE(isProcessOf(entry("/opt/app/player2", "/opt/app/player2"), "player"));
    EXPECT_FALSE(isProcessOf(entry("/opt/app/play", "/opt/app/play"), "player"));
    EXPECT_FALSE(isProcessOf(entry("/opt/player/other", "/opt/player/other"), "player"));
    EXPECT_FALSE(isProcessOf(entry("/opt/app/Player", ""), "player"));
    // Ended processes, kernel threads and an empty name.
    EXPECT_FALSE(isProcessOf(entry("/opt/app/player", "/opt/app/player", 'Z'), "player"));
    EXPECT_FALSE(isProcessOf(entry("/opt/app/player", "", 'X'), "player"));
    EXPECT_FALSE(isProcessOf(entry("", ""), ""));
}

// What a listing samples of a not-responding application's processes.
TEST(ProcessCheck, AListingSamplesTheNewProcessesAndTheRestInTurn) {
    std::vector<pid_t> listed;
    for (pid_t p = 100; p < 110; ++p) listed.push_back(p);
    pid_t turn = 0;
    // No more than the most: all of them, the turn untouched.
    EXPECT_EQ(hungLook(listed, listed, 10, &turn), listed);
    EXPECT_EQ(turn, 0);
    // The ones the last listing did not know come first, then the rest in turn.
    const std::vector<pid_t> known(listed.begin(), listed.begin() + 8);  // 108 and 109 are new
    EXPECT_EQ(hungLook(listed, known, 4, &turn), (std::vector<pid_t>{108, 109, 100, 101, 102, 103}));
    EXPECT_EQ(hungLook(listed, known, 4, &turn), (std::vector<pid_t>{108, 109, 104, 105, 106, 107}));
    // Every known one is sampled within its turns, the turn wrapping round.
    std::vector<int> seen(10, 0);
    for (int round = 0; round < 3; ++round)
        for (pid_t p : hungLook(listed, listed, 3, &turn)) ++seen[static_cast<size_t>(p - 100)];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 1);  // 9 of 10 in three turns of 3
    // More new ones than the most: the new ones alone.
    EXPECT_EQ(hungLook(listed, {}, 4, &turn).size(), 10u);
}

// Processes that end or start meanwhile do not move another past its turn:
// the turn goes on after the last pid taken, in pid order (the witness of a
// pass may come first in the list).
TEST(ProcessCheck, ProcessesThatEndOrStartDoNotPutAnotherBackInTheTurn) {
    std::vector<pid_t> listed{105, 100, 101, 102, 103, 104, 106, 107, 108, 109};
    pid_t turn = 0;
    EXPECT_EQ(hungLook(listed, listed, 4, &turn), (std::vector<pid_t>{100, 101, 102, 103}));
    // 101 ended: 104 is next all the same.
    listed = {100, 102, 103, 104, 105, 106, 107, 108, 109};
    EXPECT_EQ(hungLook(listed, listed, 4, &turn), (std::vector<pid_t>{104, 105, 106, 107}));
    // 95 started (and is known by this listing): the round goes on, then wraps round.
    listed.insert(listed.begin(), 95);
    EXPECT_EQ(hungLook(listed, listed, 4, &turn), (std::vector<pid_t>{108, 109, 95, 100}));
}

// New ones keep coming, more of them at each listing than the most: each
// is sampled, and the known ones still take their turn beside them (one of
// them that runs is seen).
TEST(ProcessCheck, TheKnownProcessesTakeTheirTurnBesideManyNewOnes) {
    std::vector<pid_t> known;
    for (pid_t p = 100; p < 110; ++p) known.push_back(p);
    pid_t turn = 0;
    std::vector<int> seen(10, 0);
    for (pid_t listing = 0; listing < 3; ++listing) {
        std::vector<pid_t> listed = known, fresh;
        for (pid_t p = 0; p < 6; ++p) fresh.push_back(1000 + 10 * listing + p);
        listed.insert(listed.end(), fresh.begin(), fresh.end());
        const std::vector<pid_t> look = hungLook(listed, known, 4, &turn);
        for (pid_t p : fresh) EXPECT_NE(std::find(look.begin(), look.end(), p), look.end()) << p;
        for (pid_t p : look)
            if (p < 110) ++seen[static_cast<size_t>(p - 100)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0);  // 10 known in three turns of 4
}

}  // namespace
}  // namespace appMonitor
