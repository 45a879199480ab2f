/*
 * Checks the speaker, PWM and GPIO tones on an emulated board by comparing the port, memory and
 * lock events they leave. Tones normally wait through recordingWaiter, which notes each wait and
 * moves the board clock, so a test takes little real time. FakeLock writes its takes and releases
 * into the same event list, which lets one comparison prove the order of hardware access, waiting
 * and locking. The globals are shared by the waiter, the lock and the tests, and the Buzzer
 * fixture sets them afresh for each test.
 */
#include "buzzer/beep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "board_fixture.h"
#include "emu/chipset.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

using Events = std::vector<std::string>;

// Records the waits as board events and lets the board clock run through
// them instead of spending the time.
const emu::Board* g_board = nullptr;
std::vector<std::pair<boardio::BeepWait, double>> g_waits;
// Run in the middle of a speaker or PWM tone, so a test can look at the hardware while it sounds.
void (*g_duringTone)() = nullptr;

// Speaker and PWM tones also become board events, such as "tone 250"; other waits appear in
// g_waits only. The hook runs before the clock moves on. Milliseconds become nanoseconds: 0.5 ms
// advances the clock by 500000.
void recordingWaiter(boardio::BeepWait what, double ms) {
    g_waits.emplace_back(what, ms);
    if (what == boardio::BeepWait::SpeakerTone || what == boardio::BeepWait::PwmTone) {
        g_board->recordEvent("tone " + std::to_string(static_cast<int>(ms)));
        if (g_duringTone) g_duringTone();
    }
    if (ms > 0) g_board->advanceClock(static_cast<long long>(ms * 1e6));
}

// A lock whose answers are scripted: {true, false} grants the first request and refuses the
// second. Requests past the end of the list are granted, so the default lock never refuses.
class FakeLock : public boardio::ToneLock {
public:
    explicit FakeLock(std::vector<bool> grants = {}) : grants_(std::move(grants)) {}
    bool acquire() override {
        bool ok = next_ < grants_.size() ? grants_[next_] : true;
        ++next_;
        g_board->recordEvent(ok ? "lock" : "lock refused");
        return ok;
    }
    void release() override { g_board->recordEvent("unlock"); }

private:
    std::vector<bool> grants_;
    size_t next_ = 0;
};

class Buzzer : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "sio-gpio"; }
    void SetUp() override {
        BoardTest::SetUp();
        // Set before the waiter is installed, because the waiter and FakeLock both use g_board
        // without a check.
        g_board = &board();
        g_waits.clear();
        g_duringTone = nullptr;
        boardio::setBeepWaiter(recordingWaiter);
    }
    void TearDown() override {
        // A null waiter puts the real waits back, so nothing after this test calls a waiter that
        // points at its board.
        boardio::setBeepWaiter(nullptr);
        BoardTest::TearDown();
    }
};

// The divisor is 1193180 / 1000 = 1193 = 0x4a9, written low byte first. Port 0x61 goes from 0x30
// to 0x33 and back, so only its two low bits change. Entries 0 to 6 start the tone, 7 is the wait
// and 8 to 11 stop it; the lock test cuts the list at these places.
const Events kSpeaker1000 = {
    "ioperm 0x42 2 1", "ioperm 0x61 1 1", "outb 0x43 0xb6",  "outb 0x42 0xa9",  "outb 0x42 0x4", "inb 0x61 0x30",
    "outb 0x61 0x33",  "tone 250",        "ioperm 0x42 2 1", "ioperm 0x61 1 1", "inb 0x61 0x33", "outb 0x61 0x30",
};

TEST_F(Buzzer, SpeakerProgramsTimerTwoAndKeepsTheSpareBits) {
    EXPECT_EQ(boardio::Beep(1000, 250), 1);
    EXPECT_EQ(board().events(), kSpeaker1000);
}

TEST_F(Buzzer, SpeakerWritesTheLowSixteenBitsOfTheDivisor) {
    EXPECT_EQ(boardio::Beep(10, 0), 1);
    Events e = board().events();
    ASSERT_GE(e.size(), 5u);
    // 1193180 / 10 = 119318 = 0x1d216
    EXPECT_EQ(e[3], "outb 0x42 0x16");
    // Of 0x1d216 only 0xd216 goes out: 0x16, then 0xd2; the top 1 is dropped.
    EXPECT_EQ(e[4], "outb 0x42 0xd2");
}

// Zero and 65536 lie just outside the accepted range at either end, and must be refused before a
// port is opened or a GPIO line exported.
TEST_F(Buzzer, InvalidFrequenciesTouchNothing) {
    for (unsigned int f : {0u, 65536u}) {
        EXPECT_EQ(boardio::Beep(f, 10), -1);
        EXPECT_EQ(boardio::SioBeep(1, f, 10), -1);
        EXPECT_EQ(boardio::SioBeep(2, f, 10), -1);
        EXPECT_EQ(boardio::PchBeep(3, f, 10), -1);
    }
    EXPECT_TRUE(board().events().empty());
    EXPECT_FALSE(platform::exists("/sys/class/gpio/gpio53"));
}

TEST_F(Buzzer, SpeakerWithoutPortAccessGivesZero) {
    emu::denyPortAccess(board(), true);
    EXPECT_EQ(boardio::Beep(1000, 10), 0);
    // The first refused port request ends the attempt: the second is not made and no port is
    // written.
    EXPECT_EQ(board().events(), (Events{"ioperm 0x42 2 1"}));
    EXPECT_EQ(boardio::StopBeep(), 0);
}

TEST_F(Buzzer, SpeakerHoldsTheLockOnlyToStartAndStop) {
    FakeLock lock;
    EXPECT_EQ(boardio::Beep(1000, 250, &lock), 1);
    Events expected = {"lock"};
    // The first seven entries leave out the tone, which is put back between "unlock" and "lock" to
    // show that others can have the lock while it sounds.
    expected.insert(expected.end(), kSpeaker1000.begin(), kSpeaker1000.begin() + 7);
    expected.insert(expected.end(), {"unlock", "tone 250", "lock"});
    expected.insert(expected.end(), kSpeaker1000.begin() + 8, kSpeaker1000.end());
    expected.push_back("unlock");
    EXPECT_EQ(board().events(), expected);
}

TEST_F(Buzzer, LockNotObtainedBeforeGivesZeroAfterStillEndsTheTone) {
    FakeLock refused({false});
    EXPECT_EQ(boardio::Beep(1000, 10, &refused), 0);
    EXPECT_EQ(board().events(), (Events{"lock refused"}));

    // Granted to start, refused to stop: the speaker must still be silenced, without the lock, and
    // no "unlock" may follow since nothing was taken.
    FakeLock lateRefusal({true, false});
    EXPECT_EQ(boardio::Beep(1000, 10, &lateRefusal), 1);
    EXPECT_EQ(board().events().back(), "outb 0x61 0x30");
    EXPECT_EQ(platform::host().inb(0x61) & 3, 0);
}

// The limit lies between 16379, which fits, and 16380, which does not. A word of 0 in the table
// means that only the fit and the two top bits are checked, not the whole value.
TEST_F(Buzzer, PwmControlWordsAndFieldLimit) {
    struct Case {
        unsigned int frequency;
        bool fits;
        unsigned int word;
    };
    const Case cases[] = {
        {1000, true, 0xC3E83E80u}, {4000, true, 0xCFA0FA80u},
        {1, true, 0xC0010080u},  // unit 0.0156..: fraction bits only
        {16379, true, 0},          {16380, false, 0},
        {65535, false, 0},
    };
    for (const auto& c : cases) {
        unsigned int word = 0;
        EXPECT_EQ(boardio::pchPwmControlValue(c.frequency, &word), c.fits) << c.frequency;
        if (!c.fits) continue;
        if (c.word) {
            EXPECT_EQ(word, c.word) << c.frequency;
        }
        EXPECT_EQ(word >> 30, 3u) << c.frequency;  // enable and update bits, nothing spilled
    }
    // The public call refuses the same frequency before it touches the hardware.
    EXPECT_EQ(boardio::PchBeep(3, 16380, 10), -1);
    EXPECT_TRUE(board().events().empty());
}

uint32_t padMode() {
    uint32_t v = 0;
    platform::host().physRead32(emu::kChipsetBuzzerPadMode, &v);
    return v;
}

TEST_F(Buzzer, PwmToneSwitchesThePadToPwmOnlyWhileItSounds) {
    // Static because g_duringTone is a plain function pointer, which a lambda with captures cannot
    // become.
    static uint32_t modeDuringTone;
    g_duringTone = [] { modeDuringTone = padMode(); };
    FakeLock lock;
    EXPECT_EQ(boardio::PchBeep(3, 1000, 300, &lock), 1);
    Events e = board().events();
    // Bits 10 to 12 hold the pad's mode, 4 while the tone sounds; the next check shows that every
    // other bit keeps its reset value.
    EXPECT_EQ((modeDuringTone >> 10) & 7, 4u);
    EXPECT_EQ(modeDuringTone & ~(7u << 10), emu::kChipsetBuzzerPadModeReset);
    EXPECT_EQ(padMode(), emu::kChipsetBuzzerPadModeReset);

    // Position of an event in the list, or the list's size when it is missing, which is what the
    // last comparison with e.size() relies on.
    auto at = [&](const std::string& line) { return std::find(e.begin(), e.end(), line) - e.begin(); };
    EXPECT_EQ(e.front(), "lock");
    EXPECT_LT(at("phys-write 0x9ff06a033c 0xc3e83e80"), at("unlock"));
    EXPECT_LT(at("unlock"), at("tone 300"));
    EXPECT_EQ(e.back(), "unlock");
    // Disabled afterwards; the update bit had cleared while the setting was taken.
    EXPECT_NE(at("phys-write 0x9ff06a033c 0x3e83e80"), static_cast<long>(e.size()));
    int polls = 0;
    for (const auto& w : g_waits) polls += w.first == boardio::BeepWait::PwmUpdatePoll;
    EXPECT_EQ(polls, emu::kPwmUpdateReads);
}

// With physical memory refused, or the GPIO folder gone, the call must fail at once rather than
// wait out a silent tone.
TEST_F(Buzzer, WithoutTheirHardwareThePwmAndGpioTonesGiveZero) {
    emu::denyPhysicalMemory(board(), true);
    EXPECT_EQ(boardio::PchBeep(3, 1000, 5), 0);
    EXPECT_TRUE(g_waits.empty()) << "no tone to wait for";
    board().remove("/sys/class/gpio");
    EXPECT_EQ(boardio::SioBeep(1, 1000, 5), 0);
    EXPECT_TRUE(g_waits.empty());
}

// The real waits sleep on the board's clock (virtual here): the tone takes
// its length on the clock and next to nothing of the CPU.
TEST_F(Buzzer, TonesSleepInsteadOfSpinning) {
    boardio::setBeepWaiter(nullptr);
    board().setVirtualSleep(true);
    // CPU time of this thread alone, so time spent asleep does not count.
    auto cpuMs = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    struct Case {
        const char* what;
        int (*beep)(unsigned int duration);
    };
    // The GPIO case uses 10 Hz, which makes half periods of 50 ms: about 60 waits in 3 seconds, so
    // line writes stay few.
    const Case cases[] = {
        {"pwm", [](unsigned int d) { return boardio::PchBeep(3, 1000, d); }},
        {"gpio", [](unsigned int d) { return boardio::SioBeep(1, 10, d); }},
    };
    auto boardMs = [] {
        timespec t = platform::host().now(CLOCK_MONOTONIC);
        return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
    };
    for (const Case& c : cases) {
        const long long clockBefore = board().clockOffsetNs();
        const long long boardBefore = boardMs();
        double cpuBefore = cpuMs();
        EXPECT_EQ(c.beep(3000), 1) << c.what;
        // The tone lasts its length on the board's clock (its line writes
        // take real time of their own, the rest is slept), and the sleeping
        // is virtual: most of it moved the clock rather than passing.
        EXPECT_GE(boardMs() - boardBefore, 3000) << c.what;
        EXPECT_GT(board().clockOffsetNs() - clockBefore, 0) << c.what;
        // A tone that spun for its 3000 ms would use about that much CPU; half of it is the limit.
        EXPECT_LT(cpuMs() - cpuBefore, 1500.0) << c.what;
    }
}

TEST_F(Buzzer, GpioSquareWaveOnTheKindsLine) {
    struct Case {
        int kind;
        int line;
    };
    for (const Case c : {Case{2, 33}, Case{1, 53}, Case{7, 53}}) {
        g_waits.clear();
        EXPECT_EQ(boardio::SioBeep(c.kind, 1000, 0), 1) << c.kind;
        std::string node = "/sys/class/gpio/gpio" + std::to_string(c.line);
        EXPECT_EQ(platform::readFile(node + "/direction"), "out\n") << c.kind;
        EXPECT_EQ(platform::readFile(node + "/value"), "0\n") << c.kind;
        // Duration 0 still sounds one full period: two half periods of 0.5 ms.
        ASSERT_EQ(g_waits.size(), 2u) << c.kind;
        EXPECT_DOUBLE_EQ(g_waits[0].second, 0.5);
        EXPECT_DOUBLE_EQ(g_waits[1].second, 0.5);
    }
}

TEST_F(Buzzer, GpioSquareWaveLastsTheDurationAndShortensLaterHalves) {
    FakeLock lock;
    EXPECT_EQ(boardio::SioBeep(1, 5, 2000, &lock), 1);
    // 200 ms periods over 2 s: ten, give or take the bookkeeping between writes.
    EXPECT_GE(g_waits.size(), 18u);
    EXPECT_LE(g_waits.size(), 22u);
    EXPECT_DOUBLE_EQ(g_waits[0].second, 100.0);
    // Later halves are cut by the time the writes took, so the delay does not add up over the
    // tone; the first has nothing to make up for and is the full 100 ms.
    for (size_t i = 2; i < g_waits.size(); ++i) EXPECT_LT(g_waits[i].second, 100.0);
    Events e = board().events();
    // Unlike the speaker tone, the square wave asks for the lock just once, before anything else.
    EXPECT_EQ(std::count(e.begin(), e.end(), "lock"), 1);
    EXPECT_EQ(e.front(), "lock");
}

}  // namespace
