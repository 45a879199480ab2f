// The command words and the board work behind them, on a fake board manager.
#include "control_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "board_fixture.h"
#include "fake_board.h"
#include "sender/post_command.h"

namespace boardctl {
namespace {

using ::testing::_;
using ::testing::AnyNumber;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::InSequence;
using testing::LogLine;
using testing::MockBoard;
using ::testing::NiceMock;
using ::testing::Not;
using testing::RecordingLog;
using ::testing::Return;
using ::testing::StrictMock;

constexpr long long kSecond = 1000000000LL;
using Lines = std::vector<std::string>;

// The thread waits in the kernel on a futex: its system call, from /proc.
bool waitsOnAFutex(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return (in >> number) && number == SYS_futex;
}

template <typename Manager>
class ServiceTest : public emu::testing::BoardTest {
protected:
    // Waits (bounded in real time) for the loop to report descriptors and
    // hands them to the service; returns how many were clear-timer expiries.
    // Only the clear timer is in the loop: anything else it reports is a
    // timer the service dropped without taking it out.
    int runLoopOnce(int waitMs = 2000) {
        pollfd p{loop.fd(), POLLIN, 0};
        if (::poll(&p, 1, waitMs) != 1) return 0;
        int handled = 0;
        for (int fd : loop.wait()) {
            const bool mine = service.handleClearTimer(fd);
            EXPECT_TRUE(mine) << "descriptor " << fd << " is still in the loop, but no clear timer of the service";
            handled += mine ? 1 : 0;
        }
        return handled;
    }
    void advance(long long seconds) { board().advanceClock(seconds * kSecond); }

    Manager mgr;
    RecordingLog log;
    EventLoop loop;
    ControlService service{mgr, log, loop};
};

using Service = ServiceTest<NiceMock<MockBoard>>;
using QuietService = ServiceTest<StrictMock<MockBoard>>;

// --- command words ---

TEST_F(QuietService, UnknownWordsOnlyLogTheErrorLine) {
    for (const std::string& word : Lines{"wdt_start", "", " RESUME", "HELLO%s%n", std::string(8192, 'W')}) {
        log.lines.clear();
        service.processMessage(word);
        EXPECT_THAT(log.lines, ElementsAre(LogLine{true, "processMessage NOT_IMPLEMENTED " + word})) << word;
    }
}

// sender refuses words outside its list: each word of the list is one
// boardctld acts on.
TEST_F(Service, EverySenderWordIsOneTheServiceTakes) {
    for (const auto& c : ctrlqueue::kCommandWords) {
        const std::string word(c.word);
        log.lines.clear();
        service.processMessage(word);
        for (const auto& line : log.lines) EXPECT_EQ(line.text.find("NOT_IMPLEMENTED"), std::string::npos) << word;
    }
}

// A line feed in a word would start a log line of the sender's making.
TEST_F(QuietService, ControlBytesOfAnUnknownWordAreEscapedInItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"WDT_START\n", "WDT_START\\n"},
        {"X\n[2026-01-01 00:00:00.000] [Brivanta] [debug] [boardctld] : WDT stop",
         "X\\n[2026-01-01 00:00:00.000] [Brivanta] [debug] [boardctld] : WDT stop"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("\x1b[2J\x7f\x01\0", 7), "\\x1b[2J\\x7f\\x01\\x00"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},  // other bytes stay as they are
    };
    for (const auto& [word, shown] : cases) {
        log.lines.clear();
        service.processMessage(word);
        EXPECT_THAT(log.lines, ElementsAre(LogLine{true, "processMessage NOT_IMPLEMENTED " + shown})) << shown;
    }
}

TEST_F(QuietService, WdtStopWithoutTimerLogsAndTouchesNothing) {
    service.processMessage("WDT_STOP");
    EXPECT_THAT(log.lines, ElementsAre(LogLine{false, "WDT stop"}));
    EXPECT_EQ(service.clearTimerFd(), -1);
}

// --- watchdog clear timer ---

TEST_F(Service, WdtStartArmsTheTimerWithTheStoredTimesAndClearsOnEveryExpiry) {
    mgr.storeWatchdog(1, 0, 10, 2);
    EXPECT_CALL(mgr, SetWatchdogTimerValue(10)).WillOnce(Return(1));
    service.processMessage("WDT_START");
    EXPECT_EQ(log.texts(), (Lines{"WDT's switch is on.", "WDT_Timer created delay 0, clear 2", "WDT_START created",
                                  "WDT's set reset timer 10", "WDT start"}));
    EXPECT_EQ(service.delayTime(), 0);
    EXPECT_EQ(service.clearTime(), 2);
    EXPECT_EQ(service.resetTime(), 10);

    EXPECT_CALL(mgr, WDogClearTimer()).WillOnce(Return(1)).WillOnce(Return(0)).WillOnce(Return(1));
    log.lines.clear();
    EXPECT_EQ(runLoopOnce(), 1) << "delay 0: the first keep-alive comes at once";
    EXPECT_EQ(runLoopOnce(30), 0) << "nothing before the period is over";
    advance(2);
    EXPECT_EQ(runLoopOnce(), 1);
    advance(2);
    EXPECT_EQ(runLoopOnce(), 1);
    EXPECT_EQ(log.texts(),
              (Lines{"WDT trigger", "WDT ClearTimer done", "WDT trigger", "WDT trigger", "WDT ClearTimer done"}));
}

TEST_F(Service, SecondWdtStartReplacesTheFirstTimer) {
    mgr.storeWatchdog(1, 5, 60, 30);
    service.processMessage("WDT_START");
    mgr.storeWatchdog(1, 0, 60, 30);
    service.processMessage("WDT_START");
    EXPECT_CALL(mgr, WDogClearTimer()).Times(2).WillRepeatedly(Return(1));
    EXPECT_EQ(runLoopOnce(), 1);
    advance(30);  // the first timer would have fired at 5 s
    EXPECT_EQ(runLoopOnce(), 1);
    EXPECT_EQ(runLoopOnce(30), 0);
}

// A clear started on a thread of its own (as boardctld's clearing thread)
// and held inside its board call until letGo(); the timer runs with a
// delay of 0 and a period of 2 s.
struct BlockedClear {
    BlockedClear(NiceMock<MockBoard>& mgr, ControlService& service, std::function<int()> runLoopOnce) {
        mgr.storeWatchdog(1, 0, 10, 2);
        service.processMessage("WDT_START");
        timer = service.clearTimerFd();
        EXPECT_CALL(mgr, WDogClearTimer()).WillRepeatedly([this] {
            if (clears++ == 0) {
                clearing.set_value();
                boardFree.get_future().wait();
            }
            return 1;
        });
        thread = std::thread([runLoopOnce] { EXPECT_EQ(runLoopOnce(), 1); });
        clearing.get_future().wait();
    }
    ~BlockedClear() { letGo(); }
    void letGo() {
        if (!thread.joinable()) return;
        boardFree.set_value();
        thread.join();
    }
    int timer = -1;
    std::atomic<int> clears{0};
    std::promise<void> clearing, boardFree;
    std::thread thread;
};

// The clearing thread took the service's mutex for each clear, board call
// included: the expiries that came while a clear waited for the board
// cleared again at once, and the clearing thread took the mutex back ahead
// of a waiting WDT_STOP, clear after clear while another process's tool
// calls held each one (a stop beside a 2 s tool job waited 17 s, nine
// clears). The stop takes the timer away at once and waits for the clear
// under way only.
TEST_F(Service, AStopTakesTheTimerAwayWhileAClearWaitsForTheBoard) {
    BlockedClear blocked(mgr, service, [this] { return runLoopOnce(); });
    const int timer = blocked.timer;
    // Two periods pass while it waits.
    advance(4);
    pollfd p{timer, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 2000), 1) << "the periods of the wait never expired";
    std::atomic<bool> stopped{false};
    std::thread stopThread([&] {
        service.processMessage("WDT_STOP");
        stopped = true;
    });
    // The timer's descriptor is closed while the clear still waits (bounded).
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
        gone = ::fcntl(timer, F_GETFD) == -1 && errno == EBADF;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the stop waited for the clear before taking the timer away";
    EXPECT_FALSE(stopped) << "the stop came back while a clear was under way";
    blocked.letGo();
    stopThread.join();
    EXPECT_EQ(runLoopOnce(30), 0) << "nothing of the stopped timer is left in the loop";
    EXPECT_EQ(blocked.clears.load(), 1);
}

// boardctld clears on a thread of its own, beside the command words: a stop
// that comes while a clear waits for the board waits for that clear, and
// the expiry already reported to the clearing thread clears nothing after it
// (a keep-alive after the stop could start a watchdog again).
TEST_F(Service, AStopWaitsForAClearUnderWayAndNoClearComesAfterIt) {
    BlockedClear blocked(mgr, service, [this] { return runLoopOnce(); });
    const int timer = blocked.timer;
    std::atomic<bool> stopped{false};
    std::atomic<pid_t> stopTid{0};
    std::thread stopThread([&] {
        stopTid = ::gettid();
        service.processMessage("WDT_STOP");
        stopped = true;
    });
    // The stop is seen waiting in the kernel on a futex (for the clear's
    // end) before the clear is let go.
    bool waited = false;
    for (int i = 0; i < 1000 && !waited && !stopped; ++i) {
        waited = stopTid != 0 && waitsOnAFutex(stopTid);
        if (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(waited) << "the stop never waited";
    EXPECT_FALSE(stopped) << "the stop came back while a clear was under way";
    blocked.letGo();
    stopThread.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(service.clearTimerFd(), -1);
    // What the clearing thread was reported for the stopped timer.
    EXPECT_FALSE(service.handleClearTimer(timer));
    EXPECT_EQ(blocked.clears.load(), 1);
}

TEST_F(Service, WdtStartDoesNothingMoreWithSwitchOffOrUnreadableSettings) {
    EXPECT_CALL(mgr, SetWatchdogTimerValue(_)).Times(0);
    mgr.storeWatchdog(0, 0, 60, 30);
    service.processMessage("WDT_START");
    EXPECT_EQ(log.texts(), Lines{"WDT's switch is off."});
    EXPECT_EQ(service.clearTimerFd(), -1);

    log.lines.clear();
    EXPECT_CALL(mgr, GetWdtConfigData(_, _, _, _)).WillOnce(Return(0));
    service.processMessage("WDT_START");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(service.clearTimerFd(), -1);
}

TEST_F(Service, WdtStopEndsTheKeepAlivesWithoutAHardwareCall) {
    mgr.storeWatchdog(1, 0, 10, 2);
    EXPECT_CALL(mgr, WDogClearTimer()).WillOnce(Return(1));
    service.processMessage("WDT_START");
    ASSERT_EQ(runLoopOnce(), 1);
    ::testing::Mock::VerifyAndClearExpectations(&mgr);

    // From here on nothing may reach the watchdog.
    EXPECT_CALL(mgr, WDogClearTimer()).Times(0);
    EXPECT_CALL(mgr, SetWatchdogTimerValue(_)).Times(0);
    EXPECT_CALL(mgr, GetWdtConfigData(_, _, _, _)).Times(0);
    log.lines.clear();
    service.processMessage("WDT_STOP");
    EXPECT_EQ(log.texts(), Lines{"WDT stop"});
    EXPECT_EQ(service.clearTimerFd(), -1);
    advance(4);
    EXPECT_EQ(runLoopOnce(30), 0);
}

// Stored times the watchdog start would refuse (-1: not set) arm nothing:
// the timer would wait for ages or fire once, and the hardware watchdog
// would run out uncleared. A timer already running keeps clearing.
TEST_F(Service, StoredTimesOutOfRangeAreAnError) {
    struct Case {
        int delay, reset, clear;
    };
    const Case refused[] = {
        {-1, 60, 30}, {0, -1, 30}, {0, 0, 30}, {0, 256, 30}, {0, 60, -1},
        {0, 60, 0},   {0, 60, 56}, {0, 5, 1},  {0, 10, 6},
    };
    mgr.storeWatchdog(1, 0, 10, 2);
    service.processMessage("WDT_START");
    const int running = service.clearTimerFd();
    ASSERT_GE(running, 0);
    for (const Case& c : refused) {
        SCOPED_TRACE(::testing::Message() << c.delay << " " << c.reset << " " << c.clear);
        log.lines.clear();
        mgr.storeWatchdog(1, c.delay, c.reset, c.clear);
        EXPECT_CALL(mgr, SetWatchdogTimerValue(_)).Times(0);
        service.processMessage("WDT_START");
        service.restoreSettings();
        EXPECT_EQ(log.texts().front(), "WDT's switch is on.");
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), LogLine{true, "WDT Error"}), 2);
        EXPECT_FALSE(log.has("WDT_START created"));
        EXPECT_EQ(service.clearTimerFd(), running);
        ::testing::Mock::VerifyAndClearExpectations(&mgr);
    }
    // The limits themselves are fine.
    for (const Case& c : {Case{0, 255, 250}, Case{0, 6, 1}}) {
        mgr.storeWatchdog(1, c.delay, c.reset, c.clear);
        EXPECT_CALL(mgr, SetWatchdogTimerValue(c.reset)).WillOnce(Return(1));
        service.processMessage("WDT_START");
        EXPECT_TRUE(log.has("WDT start"));
        ::testing::Mock::VerifyAndClearExpectations(&mgr);
    }
}

TEST_F(Service, TimerThatCannotJoinTheLoopIsAnError) {
    mgr.storeWatchdog(1, 0, 60, 30);
    loop.close();
    EXPECT_CALL(mgr, SetWatchdogTimerValue(_)).Times(0);
    service.processMessage("WDT_START");
    EXPECT_THAT(log.lines, Contains(LogLine{true, "epoll_ctl error"}));
    EXPECT_EQ(log.lines.back(), (LogLine{true, "WDT Error"}));
    EXPECT_EQ(service.clearTimerFd(), -1);
}

// --- GPIO ---

struct GpioCommandCase {
    int switchOn, disable;
    Lines lines;
};

TEST_F(Service, GpioRestoreCommandFollowsTheStoredSwitches) {
    mgr.storeGpio(1, 0xF0, 0x0F, 0);
    ON_CALL(mgr, GetGpioPinType).WillByDefault([](int* t) { return *t = kGpioPinTypeDio, 1; });
    const GpioCommandCase cases[] = {
        {1, 1, {"GPIO's Disable is on , skip restore"}},
        {0, 0, {"GPIO's switch is off."}},
        {1,
         0,
         {"GPIO's switch is on.", "RestoreGpioSettings(directions=240, levels=15)",
          "restoreGpioSettings isExtGpioSuppot = 0", "restoreGpioSettings pinType = 1",
          "restoreGpioSettings GPIOSetLevel failed (GPIO_PIN_TYPE_DIO/DIO16).", "Restore GPIO done"}},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        mgr.storeGpio(c.switchOn, 0xF0, 0x0F, c.disable);
        service.processMessage("GPIO_RESTORE_SETTINGS");
        EXPECT_EQ(log.texts(), c.lines) << "switch " << c.switchOn << " disable " << c.disable;
    }
    log.lines.clear();
    EXPECT_CALL(mgr, GetGpioConfigData(_, _, _, _)).WillOnce(Return(0));
    service.processMessage("GPIO_RESTORE_SETTINGS");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Service, DefaultPinsSwitchOnlyTheDirectionsThatDifferThenSetTheLevels) {
    ON_CALL(mgr, GetGpioPinType).WillByDefault([](int* t) { return *t = kGpioPinTypeDefault, 1; });
    ON_CALL(mgr, GetFunctionSupport(kFunctionExtendedIo, _)).WillByDefault([](int, bool* s) { return *s = false, 1; });
    ON_CALL(mgr, GPIOGetDirection(kGpioBankId, 0xFFu, _)).WillByDefault([](unsigned, unsigned, unsigned* d) {
        return *d = 0x0F, 1;
    });
    {
        InSequence order;
        EXPECT_CALL(mgr, GPIOSetDirection(kGpioBankId, 0x0Fu ^ 0x3Cu, 0x3Cu)).WillOnce(Return(1));
        EXPECT_CALL(mgr, GPIOSetLevel(kGpioBankId, 0xFFu, 0x05u)).WillOnce(Return(1));
    }
    EXPECT_TRUE(service.restoreGpioSettings(0x3C, 0x05));
    EXPECT_TRUE(log.has("restoreGpioSettings GPIOSetDirection is successful (GPIO_PIN_TYPE_DEFAULT)."));
    EXPECT_TRUE(log.has("restoreGpioSettings GPIOSetLevel is successful (GPIO_PIN_TYPE_DEFAULT)."));
    ::testing::Mock::VerifyAndClearExpectations(&mgr);

    // Equal directions: only the levels are written.
    EXPECT_CALL(mgr, GPIOSetDirection(_, _, _)).Times(0);
    EXPECT_CALL(mgr, GPIOSetLevel(kGpioBankId, 0xFFu, 0x01u)).WillOnce(Return(0));
    EXPECT_TRUE(service.restoreGpioSettings(0x0F, 0x01));
    EXPECT_TRUE(log.has("restoreGpioSettings GPIOSetLevel failed (GPIO_PIN_TYPE_DEFAULT)."));
}

TEST_F(Service, ExtendedBankWidensTheMaskAndUnsetHalvesAreSkipped) {
    ON_CALL(mgr, GetGpioPinType).WillByDefault([](int* t) { return *t = kGpioPinTypeDefault, 1; });
    ON_CALL(mgr, GetFunctionSupport(kFunctionExtendedIo, _)).WillByDefault([](int, bool* s) { return *s = true, 1; });
    EXPECT_CALL(mgr, GPIOGetDirection(kGpioBankId, 0xFFFFFFu, _)).WillOnce(Return(0));
    EXPECT_CALL(mgr, GPIOSetDirection(_, _, _)).Times(0);
    EXPECT_CALL(mgr, GPIOSetLevel(kGpioBankId, 0xFFFFFFu, 0x123456u)).WillOnce(Return(1));
    EXPECT_TRUE(service.restoreGpioSettings(0x10, 0x123456));
    EXPECT_TRUE(log.has("restoreGpioSettings isExtGpioSuppot = 1"));
    EXPECT_TRUE(log.has("restoreGpioSettings GPIOGetDirection failed (GPIO_PIN_TYPE_DEFAULT)."));
    ::testing::Mock::VerifyAndClearExpectations(&mgr);

    EXPECT_CALL(mgr, GPIOGetDirection(_, _, _)).Times(0);
    EXPECT_CALL(mgr, GPIOSetLevel(_, _, _)).Times(0);
    EXPECT_TRUE(service.restoreGpioSettings(-1, -1));
}

TEST_F(Service, DioPinsGetTheirLevelsMaskedAndNoDirections) {
    struct Case {
        int pinType;
        unsigned int mask, written;
    };
    // The mask is as wide as the DIO outputs, even with the extended bank.
    ON_CALL(mgr, GetFunctionSupport(kFunctionExtendedIo, _)).WillByDefault([](int, bool* s) { return *s = true, 1; });
    for (Case c : {Case{kGpioPinTypeDio, 0xFu, 0xAu}, Case{kGpioPinTypeDio16, 0xFFu, 0x3Au}, Case{7, 0xFFu, 0x3Au}}) {
        ON_CALL(mgr, GetGpioPinType).WillByDefault([&](int* t) { return *t = c.pinType, 1; });
        EXPECT_CALL(mgr, GPIOGetDirection(_, _, _)).Times(0);
        EXPECT_CALL(mgr, GPIOSetDirection(_, _, _)).Times(0);
        EXPECT_CALL(mgr, GPIOSetLevel(kGpioBankId, c.mask, c.written)).WillOnce(Return(1));
        EXPECT_TRUE(service.restoreGpioSettings(0x0F, 0x3A));
        ::testing::Mock::VerifyAndClearExpectations(&mgr);
    }
    EXPECT_TRUE(log.has("restoreGpioSettings GPIOSetLevel is successful (GPIO_PIN_TYPE_DIO/DIO16)."));
}

struct SaveCase {
    int readResult, switchOn, disable, nvramResult;
    int result;
    bool nvramCalled;
    Lines lines;
};

TEST_F(Service, SaveGpioNvramData) {
    const SaveCase cases[] = {
        {0, 1, 0, 1, 0, false, {"SaveGpioNvramData()"}},
        {1, 1, 1, 1, 1, false, {"SaveGpioNvramData()", "GPIO's Disable is on , skip restore"}},
        {1, 0, 0, 1, 1, false, {"SaveGpioNvramData()", "GPIO's switch is off."}},
        {1, 1, 0, 1, 1, true, {"SaveGpioNvramData()", "GPIO's switch is on.", "Save GPIO Nvram Success."}},
        {1, 1, 0, 0, 0, true, {"SaveGpioNvramData()", "GPIO's switch is on.", "Save GPIO Nvram failed."}},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        EXPECT_CALL(mgr, GetGpioConfigData(_, _, _, _)).WillOnce([&](int* s, int* d, int* l, int* x) {
            *s = c.switchOn;
            *d = 0x0C;
            *l = 0x04;
            *x = c.disable;
            return c.readResult;
        });
        EXPECT_CALL(mgr, SetGpioNvramData(0x0C, 0x04))
            .Times(c.nvramCalled ? 1 : 0)
            .WillRepeatedly(Return(c.nvramResult));
        EXPECT_EQ(service.SaveGpioNvramData(), c.result);
        EXPECT_EQ(log.texts(), c.lines);
        ::testing::Mock::VerifyAndClearExpectations(&mgr);
    }
}

// --- fan cache ---

// A board whose fans 0 and 2 exist; curve reads give 10*(fan+1)+point and
// 100+point.
void fanBoard(NiceMock<MockBoard>& mgr, int step, int mode) {
    mgr.fanCapability(step);
    ON_CALL(mgr, GetFanControlFanMode).WillByDefault([=](int* m) { return *m = mode, 1; });
    ON_CALL(mgr, GetFanControlFanSupport).WillByDefault([](unsigned fan, bool* s) {
        *s = fan == 0 || fan == 2;
        return 1;
    });
    ON_CALL(mgr, GetFanControlFanDataByFanStep)
        .WillByDefault([](unsigned fan, unsigned steps, unsigned* t, unsigned* p) {
            for (unsigned i = 0; i < steps; ++i) {
                t[i] = 10 * (fan + 1) + i;
                p[i] = 100 + i;
            }
            return 1;
        });
}

std::array<unsigned, 8> curve(const unsigned* v) {
    std::array<unsigned, 8> a{};
    std::copy(v, v + 8, a.begin());
    return a;
}

TEST_F(Service, FanCurvesAreCachedAndWrittenBackWithTheirStepCount) {
    for (int step : {4, 8}) {
        NiceMock<MockBoard> board;
        RecordingLog lines;
        ControlService fresh(board, lines, loop);
        fanBoard(board, step, 2);
        ASSERT_TRUE(fresh.updateFanControlSetting());
        EXPECT_EQ(fresh.fanDataSetting().mode, 2);
        std::array<unsigned, 8> want{};
        for (int i = 0; i < step; ++i) want[i] = 30 + i;
        EXPECT_EQ(curve(fresh.fanDataSetting().fan[2].temperatures), want) << "step " << step;
        EXPECT_EQ(curve(fresh.fanDataSetting().fan[1].temperatures), (std::array<unsigned, 8>{}));

        ON_CALL(board, SetFanControlFanMode2Sio(2)).WillByDefault(Return(1));
        std::vector<std::pair<unsigned, std::array<unsigned, 8>>> written;
        EXPECT_CALL(board, SetFanControlData2SioByFanStep(_, static_cast<unsigned>(step), _, _))
            .Times(2)
            .WillRepeatedly([&](unsigned fan, unsigned, unsigned* t, unsigned*) {
                written.push_back({fan, curve(t)});
                return 1;
            });
        fresh.restoreSettings();
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0].first, 0u);
        EXPECT_EQ(written[1].first, 2u);
        EXPECT_EQ(written[1].second, want) << "points 4 to 7 only with 8-point curves";
        EXPECT_TRUE(lines.has("Restore FanSetting fanid: 2"));
    }
}

TEST_F(Service, FanUpdateKeepsWhatItCouldNotRead) {
    fanBoard(mgr, 4, 3);
    service.processMessage("FANSETTING_UPDATE");
    EXPECT_EQ(log.lines.back(), (LogLine{false, "FAN UPDATE SETTING"}));
    EXPECT_TRUE(log.has("UpdateFanControlSetting-GetFanControlFanDataByFan: 1"));

    // A curve that cannot be read keeps its cached points, and the fans
    // after it are read all the same.
    log.lines.clear();
    EXPECT_CALL(mgr, GetFanControlFanDataByFanStep(0u, 4u, _, _)).WillOnce(Return(0));
    EXPECT_CALL(mgr, GetFanControlFanDataByFanStep(2u, 4u, _, _))
        .WillOnce([](unsigned, unsigned steps, unsigned* t, unsigned* p) {
            for (unsigned i = 0; i < steps; ++i) t[i] = 70 + i, p[i] = 200 + i;
            return 1;
        });
    service.processMessage("FANSETTING_UPDATE");
    EXPECT_EQ(service.fanDataSetting().fan[0].temperatures[3], 13u);
    EXPECT_EQ(service.fanDataSetting().fan[2].temperatures[3], 73u);
    EXPECT_EQ(service.fanDataSetting().fan[2].setpoints[0], 200u);
    EXPECT_EQ(log.texts(), (Lines{"UpdateFanControlSetting-GetFanControlFanDataByFan: 0",
                                  "UpdateFanControlSetting-GetFanControlFanDataByFan: Failed",
                                  "UpdateFanControlSetting-GetFanControlFanDataByFan: 1", "FAN UPDATE SETTING"}));

    // A mode that cannot be read keeps the cached mode.
    EXPECT_CALL(mgr, GetFanControlFanMode(_)).WillOnce(Return(0));
    EXPECT_TRUE(service.updateFanControlSetting());
    EXPECT_EQ(service.fanDataSetting().mode, 3);

    // No capability: nothing read, nothing logged by the command.
    log.lines.clear();
    EXPECT_CALL(mgr, GetFanControlCapability(_, _, _, _)).WillOnce(Return(-2));
    EXPECT_CALL(mgr, GetFanControlFanMode(_)).Times(0);
    service.processMessage("FANSETTING_UPDATE");
    EXPECT_TRUE(log.lines.empty());
}

// --- restore ---

TEST_F(Service, RestoreWithANeverReadFanCacheWritesNoCurveButStillUpdatesTheBootUp) {
    mgr.storeWatchdog(0, 0, 60, 30);
    mgr.storeGpio(0, -1, -1, 0);
    fanBoard(mgr, 4, 1);
    EXPECT_CALL(mgr, SetFanControlFanMode2Sio(-1)).WillOnce(Return(-1));  // the manager refuses -1
    EXPECT_CALL(mgr, SetFanControlData2SioByFanStep(_, _, _, _)).Times(0);
    EXPECT_CALL(mgr, GetDevicePowerSchedule(1, _, _, _, _, _, _)).WillOnce(Return(1));
    EXPECT_CALL(mgr, UpdateBootUpFullWeek()).WillOnce(Return(1));
    EXPECT_FALSE(service.restoreSettings());
    EXPECT_EQ(log.texts(), (Lines{"restoreSettings", "WDT's switch is off.", "GPIO's switch is off.",
                                  "BOOTUP_UPDATE-UpdateBootUpFullWeek is Successfull."}));
}

TEST_F(Service, FailedCurveWriteEndsTheRestoreBeforeTheBootUp) {
    fanBoard(mgr, 4, 4);
    ASSERT_TRUE(service.updateFanControlSetting());
    EXPECT_CALL(mgr, SetFanControlFanMode2Sio(4)).WillOnce(Return(1));
    EXPECT_CALL(mgr, SetFanControlData2SioByFanStep(0u, 4u, _, _)).WillOnce(Return(0));
    EXPECT_CALL(mgr, SetFanControlData2SioByFanStep(2u, _, _, _)).Times(0);
    EXPECT_CALL(mgr, UpdateBootUpFullWeek()).Times(0);
    EXPECT_CALL(mgr, GetDevicePowerSchedule(_, _, _, _, _, _, _)).Times(0);
    EXPECT_FALSE(service.restoreSettings());
    EXPECT_EQ(log.lines.back(), (LogLine{true, "Restore FanSetting: Failed"}));

    // Without the fan capability the restore ends there too.
    EXPECT_CALL(mgr, GetFanControlCapability(_, _, _, _)).WillOnce(Return(0));
    EXPECT_CALL(mgr, SetFanControlFanMode2Sio(_)).Times(0);
    EXPECT_FALSE(service.restoreSettings());
}

TEST_F(Service, RestoreSucceedsWhenEveryPartDoes) {
    mgr.storeWatchdog(1, 3, 60, 30);
    mgr.storeGpio(1, 0x0F, 0x03, 0);
    fanBoard(mgr, 4, 1);
    ASSERT_TRUE(service.updateFanControlSetting());
    ON_CALL(mgr, SetFanControlFanMode2Sio(1)).WillByDefault(Return(1));
    ON_CALL(mgr, SetFanControlData2SioByFanStep).WillByDefault(Return(1));
    ON_CALL(mgr, GetDevicePowerSchedule).WillByDefault(Return(1));
    ON_CALL(mgr, UpdateBootUpFullWeek).WillByDefault(Return(1));
    EXPECT_TRUE(service.restoreSettings());
    EXPECT_GE(service.clearTimerFd(), 0);
    EXPECT_TRUE(log.has("WDT start"));
    EXPECT_TRUE(log.has("Restore GPIO done"));
}

TEST_F(Service, RestoreWithTheWatchdogSwitchOffLeavesARunningTimer) {
    mgr.storeWatchdog(1, 30, 60, 30);
    service.processMessage("WDT_START");
    int timer = service.clearTimerFd();
    ASSERT_GE(timer, 0);
    mgr.storeWatchdog(0, 30, 60, 30);
    service.restoreSettings();
    EXPECT_EQ(service.clearTimerFd(), timer);
    EXPECT_TRUE(log.has("WDT's switch is off."));
}

struct BootUpCase {
    int schedule, fullWeek;
    bool fullWeekCalled, ok;
};

TEST_F(Service, BootUpUpdateNeedsBothSteps) {
    for (BootUpCase c :
         {BootUpCase{1, 1, true, true}, BootUpCase{1, 0, true, false}, BootUpCase{-2, 1, false, false}}) {
        log.lines.clear();
        EXPECT_CALL(mgr, GetDevicePowerSchedule(1, _, _, _, _, _, _)).WillOnce(Return(c.schedule));
        EXPECT_CALL(mgr, UpdateBootUpFullWeek()).Times(c.fullWeekCalled ? 1 : 0).WillRepeatedly(Return(c.fullWeek));
        service.processMessage("BOOTUP_UPDATE");
        if (c.ok)
            EXPECT_EQ(log.texts(), (Lines{"BOOTUP_UPDATE-UpdateBootUpFullWeek is Successfull.",
                                          "POWER SCHEDULE FULL WEEK SETTING"}));
        else
            EXPECT_EQ(log.texts(), Lines{"BOOTUP_UPDATE-UpdateBootUpFullWeek is Failed."});
        ::testing::Mock::VerifyAndClearExpectations(&mgr);
    }
}

// --- start, resume, suspend, stop ---

// The watchdog first, once: a stop left it running, and every read after it
// may wait for other processes' firmware operations (the clear timer was
// made last, 26 s after the start with the tool at 2 s a call, 888 s beside
// two users writing curves).
TEST_F(Service, StartSequenceRunsInItsOrderTheWatchdogFirst) {
    mgr.storeGpio(1, 0x01, 0x01, 0);
    mgr.storeWatchdog(1, 0, 60, 30);
    {
        InSequence order;
        EXPECT_CALL(mgr, GetWdtConfigData(_, _, _, _));
        EXPECT_CALL(mgr, SetWatchdogTimerValue(60)).WillOnce([this] {
            EXPECT_GE(service.clearTimerFd(), 0) << "the clear timer runs before anything else is asked";
            return 1;
        });
        EXPECT_CALL(mgr, GPIOExportSysNode()).WillOnce(Return(0));
        EXPECT_CALL(mgr, GetFanControlCapability(_, _, _, _)).WillOnce(Return(0));  // fan cache
        EXPECT_CALL(mgr, GetDevicePowerSchedule(1, _, _, _, _, _, _)).WillOnce(Return(0));
        EXPECT_CALL(mgr, SetGpioNvramData(1, 1)).WillOnce(Return(1));               // GPIO save
        EXPECT_CALL(mgr, GetFanControlCapability(_, _, _, _)).WillOnce(Return(0));  // restore ends here
    }
    EXPECT_CALL(mgr, GetGpioConfigData(_, _, _, _)).Times(AnyNumber());
    service.startUp();  // the watchdog's stored times read once
    EXPECT_GE(service.clearTimerFd(), 0);
}

TEST_F(Service, ResumeRestoresThenSavesSuspendOnlySaves) {
    mgr.storeGpio(1, 0x01, 0x01, 0);
    ON_CALL(mgr, SetGpioNvramData).WillByDefault(Return(1));
    service.processMessage("SUSPEND");
    EXPECT_EQ(log.texts(), (Lines{"SaveGpioNvramData()", "GPIO's switch is on.", "Save GPIO Nvram Success."}));
    log.lines.clear();
    service.processMessage("RESUME");
    EXPECT_EQ(log.texts().front(), "restoreSettings");
    EXPECT_TRUE(log.has("Restore GPIO done"));
    EXPECT_EQ(log.texts().back(), "Save GPIO Nvram Success.");
}

TEST_F(Service, ShutDownSavesAndStopsTheTimer) {
    mgr.storeWatchdog(1, 0, 60, 30);
    mgr.storeGpio(0, -1, -1, 0);
    service.processMessage("WDT_START");
    log.lines.clear();
    EXPECT_CALL(mgr, WDogClearTimer()).Times(0);
    service.shutDown();
    EXPECT_EQ(log.texts(), (Lines{"SaveGpioNvramData()", "GPIO's switch is off.", "WDTTimer stop"}));
    EXPECT_EQ(service.clearTimerFd(), -1);
}

}  // namespace
}  // namespace boardctl
