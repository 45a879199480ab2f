// Firmware operations and the board lock (docs/board-lock.md): an operation
// of several tool calls is whole to every other writer and is never cut by a
// limit on the whole; each tool call holds the board lock for itself, also
// at initialisation; a tool whose caller was killed is gone before another
// call starts; switching a USB port on outwaits a tool call on the EC too.
#include "core/firmware_operation.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "boardio/firmware_start.h"
#include "boardio_fixture.h"
#include "core/board_lock_holder.h"
#include "emu/fwsetup.h"
#include "fan/fan_control.h"
#include "fwsetup/wmi_control.h"
#include "helper_process.h"
#include "platform/host.h"
#include "platform/ipc.h"
#include "usbpower/usb_port_map.h"

namespace {

namespace fw = emu::fwsetup;
using boardio::FirmwareOperation;
using boardio::testing::exitStatus;
using boardio::testing::startHelper;
using boardio::testing::waitForFile;
using boardio::wmicontrol::WmiControl;
using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Until done() holds (a bound against a hang).
template <class Done>
bool waitUntil(Done done) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class FirmwareOps : public boardio::testing::BoardioTest {
protected:
    void SetUp() override {
        BoardioTest::SetUp();
        board().setVirtualSleep(false);  // the lock's waits take their time, as on a board
        boardio::FanCtrl::ResetFanStateForTesting();
        fw::addBoardOptions(board());
        WmiControl::getInstance().UnlockAgainForTesting();
        board().clearToolCalls();
    }
    void TearDown() override {
        fw::setToolDelay(board(), std::chrono::milliseconds(0));
        BoardioTest::TearDown();
    }
    long long option(const std::string& name) const { return fw::optionValue(board(), name).value_or(-999); }
};

// A firmware operation another thread of this process holds until
// release() or the end.
class HeldByAnotherThread {
public:
    HeldByAnotherThread()
        : thread_([this] {
              FirmwareOperation op("Other");
              holding_ = op.held();
              while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }) {}
    ~HeldByAnotherThread() { release(); }
    bool taken() {
        return waitUntil([&] { return holding_.load(); });
    }
    void release() {
        release_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> release_{false};
    std::atomic<bool> holding_{false};
    std::thread thread_;
};

class EcFirmwareOps : public FirmwareOps {
protected:
    std::string profile() const override { return "fan-ec"; }
};

// 16 option writes and the mode at 2 s a call: about 34 s, past the 30 s
// that once bounded the whole operation. Each call is within its own limit,
// so the curve is written whole and the caller told 1.
TEST_F(EcFirmwareOps, AnEightPointCurveWithTheToolAtTwoSecondsACallCompletes) {
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    fw::setToolDelay(board(), std::chrono::milliseconds(2000));
    unsigned int temps[8] = {40, 41, 42, 43, 44, 45, 46, 47};
    unsigned int duties[8] = {50, 51, 52, 53, 54, 55, 36, 37};
    const auto start = Clock::now();
    EXPECT_EQ(HwmSetFanControlManualByFanStep(4, 2, 8, temps, duties), 1);
    std::printf("8-point curve at 2 s a call: %lld ms\n", msSince(start));
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(option("Fan5Temp" + std::to_string(p)), temps[p - 1]) << p;
        EXPECT_EQ(option("Fan5FD" + std::to_string(p) + "RPM" + std::to_string(p)), duties[p - 1]) << p;
    }
    EXPECT_EQ(option("TESKFanMode"), FAN_MODE_MANUAL);
}

// Two processes write the power-on wake 0.2 s apart, the tool at 0.5 s a
// call: the firmware ends with one of the two schedules whole, never the
// options of one mixed with the other's, and each process is told 1.
TEST_F(FirmwareOps, TwoWritersOfTheWakeLeaveOneScheduleWhole) {
    fw::setToolDelay(board(), std::chrono::milliseconds(500));
    pid_t weekly = startHelper({"set-wake", "3", "2", "10", "20", "30"});  // Tuesday 10:20:30
    ASSERT_GT(weekly, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pid_t daily = startHelper({"set-wake", "2", "0", "22", "45", "50"});  // daily 22:45:50
    ASSERT_GT(daily, 0);
    EXPECT_EQ(exitStatus(weekly), 11) << "the weekly writer was not told 1";
    EXPECT_EQ(exitStatus(daily), 11) << "the daily writer was not told 1";
    const std::vector<long long> held = {option("RtcWakeMode"), option("FixedTimeHour"), option("FixedTimeMin"),
                                         option("FixedTimeSec")};
    const std::vector<long long> weeklyWhole = {3, 10, 20, 30};
    const std::vector<long long> dailyWhole = {2, 22, 45, 50};
    std::printf("the firmware holds mode %lld at %lld:%lld:%lld\n", held[0], held[1], held[2], held[3]);
    EXPECT_TRUE(held == weeklyWhole || held == dailyWhole)
        << "a mix: mode " << held[0] << " at " << held[1] << ":" << held[2] << ":" << held[3];
    if (held == weeklyWhole) {
        EXPECT_EQ(option("RtcWakeDay"), 2);
    }
}

// Two processes run firmware operations in a loop, each asking again at once
// after its last: an operation asked meanwhile waits for the one running and
// the one queued before it, never for a releaser that took the exclusion
// straight back (the file alone let that happen in about half the tries, so
// five are asked).
TEST_F(FirmwareOps, AnOperationBesideTwoLoopingWritersWaitsOnlyForThoseBeforeIt) {
    const std::string first = board().stateDir() + "/first";
    const std::string second = board().stateDir() + "/second";
    const pid_t writers[2] = {startHelper({"operations", first, "40"}), startHelper({"operations", second, "40"})};
    ASSERT_GT(writers[0], 0);
    ASSERT_GT(writers[1], 0);
    const auto ended = [&] {
        long a = 0, b = 0;
        std::ifstream(first) >> a;
        std::ifstream(second) >> b;
        return a + b;
    };
    ASSERT_TRUE(waitUntil([&] { return ended() >= 2; })) << "the writers never began";
    std::vector<long> meanwhile;
    for (int ask = 0; ask < 5; ++ask) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const long before = ended();
        FirmwareOperation op("Asked");
        ASSERT_TRUE(op.held());
        meanwhile.push_back(ended() - before);
    }
    const bool stillWriting = ended() < 80;
    EXPECT_EQ(exitStatus(writers[0]), 0);
    EXPECT_EQ(exitStatus(writers[1]), 0);
    ASSERT_TRUE(stillWriting) << "the writers ended before the last question";
    std::string waited;
    for (long n : meanwhile) waited += " " + std::to_string(n);
    std::printf("operations of the writers ended while each waited:%s\n", waited.c_str());
    for (long n : meanwhile) EXPECT_LE(n, 2) << "the writers' operations ran ahead of one that waited:" << waited;
    EXPECT_FALSE(logHas("The firmware operation queue"));
}

// A thread bound to begin its firmware operations within 300 ms, beside
// another thread's operation that runs on: its own is not run once the time
// passed, and says so. Once nothing runs, the first operation let in ends
// the bound: one begun after the time passed still runs (a job is whole).
TEST_F(FirmwareOps, AnOperationNotLetInWithinItsCallersTimeIsNotRun) {
    HeldByAnotherThread other;
    ASSERT_TRUE(other.taken());
    Tesk_FirmwareStartWithin(300);
    auto start = Clock::now();
    {
        FirmwareOperation op("Bounded");
        EXPECT_FALSE(op.held());
    }
    const long long waited = msSince(start);
    other.release();
    EXPECT_GE(waited, 290);
    EXPECT_LT(waited, 5000);
    EXPECT_TRUE(logHas("Bounded : Not run: other firmware operations ran for"));

    Tesk_FirmwareStartWithin(300);
    start = Clock::now();
    {
        FirmwareOperation first("First");
        EXPECT_TRUE(first.held());
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
    }
    FirmwareOperation second("AfterTheTime");
    EXPECT_TRUE(second.held());
    EXPECT_GE(msSince(start), 300);
    Tesk_FirmwareStartWithin(0);
}

// A thread's waits are told to its hook (Tesk_FirmwareWaitReport), and
// several operations run as one (Tesk_FirmwareOperationRun): the hook hears
// a wait begin and end once, for the outer operation alone (those inside it
// run under it), and an end also where the operation is not let in, whose
// work is then not run.
std::vector<int> g_waitsTold;
void recordWait(int waiting) { g_waitsTold.push_back(waiting); }

TEST_F(FirmwareOps, AWaitIsToldOnceAndSeveralOperationsRunAsOne) {
    Tesk_FirmwareWaitReport(recordWait);
    int inside = 0;
    const int ran = Tesk_FirmwareOperationRun(
        "Outer",
        [](void* context) {
            FirmwareOperation mode("Mode");
            FirmwareOperation curve("Curve");
            *static_cast<int*>(context) = mode.held() + curve.held();
            return 7;
        },
        &inside);
    EXPECT_EQ(ran, 7);
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(g_waitsTold, (std::vector<int>{1, 0}));

    g_waitsTold.clear();
    HeldByAnotherThread other;
    ASSERT_TRUE(other.taken());
    Tesk_FirmwareStartWithin(200);
    bool called = false;
    EXPECT_EQ(Tesk_FirmwareOperationRun(
                  "Late", [](void* context) { return int(*static_cast<bool*>(context) = true); }, &called),
              0);
    other.release();
    Tesk_FirmwareStartWithin(0);
    Tesk_FirmwareWaitReport(nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(g_waitsTold, (std::vector<int>{1, 0}));
}

// What another user leaves under the queue's name does not stay in the way:
// root replaces another user's object and moves aside what it cannot open
// (a folder, a link). A queue that still cannot be used (here its mutex left
// unrecoverable by a process of root's) runs no operation, and the log says
// which object, why and what puts it right.
TEST_F(FirmwareOps, WhatIsLeftUnderTheQueuesNameTakesAwayAtMostTheOrder) {
    const std::string ipc = platform::ipcName(FirmwareOperation::kQueueName);
    const std::string object = platform::sharedMemoryFile(ipc);
    struct Case {
        const char* what;
        std::function<void()> leave;
        const char* logged;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"another user's object",
         [&] {
             std::ofstream(object) << std::string(4096, '\0');
             ASSERT_EQ(::chown(object.c_str(), 65534, 65534), 0);
         },
         "Removing the unsafe firmware operation queue owned by uid 65534", true},
        {"another user's folder",
         [&] {
             ASSERT_EQ(::mkdir(object.c_str(), 0700), 0);
             std::ofstream(object + "/inside") << "x\n";
             ASSERT_EQ(::chown(object.c_str(), 65534, 65534), 0);
         },
         "Moved the unsafe firmware operation queue that was no file (owned by uid 65534, mode 40700) aside", true},
        {"another user's link",
         [&] {
             ASSERT_EQ(::symlink("/dev/null", object.c_str()), 0);
             ASSERT_EQ(::lchown(object.c_str(), 65534, 65534), 0);
         },
         "Moved the unsafe firmware operation queue that was no file (owned by uid 65534", true},
        {"an unrecoverable mutex",
         [&] {
             pthread_mutex_t* queue = boardio::openHandOffMutex(ipc);
             ASSERT_NE(queue, nullptr);
             // Its holder ends holding it; the next one lets it go without
             // making it consistent.
             const pid_t child = ::fork();
             if (child == 0) _exit(::pthread_mutex_lock(queue) == 0 ? 0 : 1);
             ASSERT_EQ(exitStatus(child), 0);
             ASSERT_EQ(::pthread_mutex_lock(queue), EOWNERDEAD);
             ::pthread_mutex_unlock(queue);
             boardio::closeHandOffMutex(queue);
         },
         "cannot be used (State not recoverable); removing /dev/shm/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(object);
        c.leave();
        clearLog();
        {
            FirmwareOperation op("Asked");
            EXPECT_EQ(op.held(), c.runs);
        }
        EXPECT_TRUE(logHas(c.logged)) << board().readFile(boardio::testing::kLogFile).value_or("");
    }
    std::filesystem::remove_all(object);
}

// libboardio's initialisation asks the firmware nothing: beside another
// thread's firmware operation that runs on, it returns at once and runs no
// tool (it read the fan capability and the USB port answers as operations,
// and waited for every one queued before them: boardctld made its clear
// timer only after). The first fan slot reads the capability.
TEST_F(EcFirmwareOps, TheInitialisationWaitsForNoFirmwareOperation) {
    board().clearToolCalls();
    {
        HeldByAnotherThread other;
        ASSERT_TRUE(other.taken());
        std::atomic<int> init{-1};
        std::thread starter([&] { init = InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC); });
        EXPECT_TRUE(waitUntil([&] { return init.load() != -1; })) << "the initialisation waited for the operation";
        EXPECT_EQ(board().toolCalls().size(), 0u);
        other.release();
        starter.join();
        EXPECT_EQ(init.load(), 1);
    }
    int version = 0, steps = 0, modes = 0, manual = 0;
    ASSERT_EQ(HwmGetFanControlCapability(&version, &steps, &modes, &manual), 1);
    EXPECT_NE(version, -1);
    EXPECT_GT(board().toolCalls().size(), 0u);
}

// A process killed while its tool call runs: the tool is killed with it
// (the parent-death signal) before the next call starts, which the
// stand-in checks itself (a "beside" line names a run of it still alive
// when another started).
TEST_F(FirmwareOps, AKilledCallersToolIsGoneBeforeTheNextCall) {
    const std::string state = board().stateDir();
    const std::string runs = state + "/tool-runs";
    ::mkdir((state + "/bin").c_str(), 0755);
    const std::string tool = state + "/bin/LTeskIotSetupMod";
    auto runsText = [&] {
        std::ifstream in(runs);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (const std::string& f : {runs, runs + ".pids"}) std::remove(f.c_str());
    {
        std::ofstream script(tool);
        script << "#!/bin/sh\n"
               << "for p in $(cat '" << runs << ".pids' 2>/dev/null); do\n"
               << "  s=$(cut -d' ' -f3 /proc/$p/stat 2>/dev/null)\n"
               << "  if [ -n \"$s\" ] && [ \"$s\" != Z ]; then echo \"beside $p\" >> '" << runs << "'; fi\n"
               << "done\n"
               << "echo \"start $$ $1 $2\" >> '" << runs << "'\n"
               << "echo 'Success, Value: 1'\n"
               << "echo $$ >> '" << runs << ".pids'\n"
               << "if [ \"$2\" = TESKFanMode ]; then exec sleep 5; fi\n";
    }
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    const std::string marker = state + "/reading";
    pid_t caller = startHelper({"read-fan-mode", marker});
    ASSERT_GT(caller, 0);
    ASSERT_TRUE(waitForFile(marker));
    ASSERT_TRUE(waitUntil([&] { return runsText().find("TESKFanMode") != std::string::npos; }))
        << "the caller's tool call never started";
    ASSERT_TRUE(waitUntil([&] { return std::ifstream(runs + ".pids").peek() != EOF; }));
    ASSERT_EQ(::kill(caller, SIGKILL), 0);
    EXPECT_EQ(exitStatus(caller), -1);
    const auto start = Clock::now();
    int value = -1;
    FirmwareOperation op("NextCall");
    EXPECT_EQ(op.Execute([&] { return WmiControl::getInstance().GetRtcWakeMode(&value); }), 1);
    std::printf("the next call ended %lld ms after the kill\n", msSince(start));
    EXPECT_EQ(value, 1);
    const std::string text = runsText();
    EXPECT_NE(text.find("RtcWakeMode"), std::string::npos) << text;
    EXPECT_EQ(text.find("beside"), std::string::npos) << text;
}

// What a tool leaves running (here `sleep 20`, started by a tool that ends
// at once) holds no firmware operation: the next operation runs while it
// still lives, and one bounded to begin within 3 s keeps its bound. When
// the operation's exclusion was a file the tool inherited, the next read
// waited for the sleep (18.2 s) and the bounded set was answered 0 after it;
// one that kept the tool's output open held the call itself (20.1 s, the
// board lock with it) while the caller read on after the tool's end.
class ToolLeftovers : public FirmwareOps, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Sleeps, ToolLeftovers,
                         ::testing::Values("sleep 20 </dev/null >/dev/null 2>&1 &", "sleep 20 &"));

TEST_P(ToolLeftovers, WhatAToolLeavesRunningHoldsNoOperation) {
    const std::string state = board().stateDir();
    const std::string left = state + "/left-pid";
    ::mkdir((state + "/bin").c_str(), 0755);
    const std::string tool = state + "/bin/LTeskIotSetupMod";
    {
        std::ofstream script(tool);
        script << "#!/bin/sh\n"
               << "if [ \"$2\" = TESKFanMode ] && [ ! -e '" << left << "' ]; then\n"
               << "  " << GetParam() << " echo $! > '" << left << "'\n"
               << "fi\n"
               << "echo 'Success, Value: 1'\n";
    }
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    std::remove(left.c_str());
    auto readMode = [] {
        FirmwareOperation op("ReadFanMode");
        int mode = -1;
        return op.Execute([&] { return WmiControl::getInstance().GetTeskFanMode(&mode); });
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(readMode(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the call waited for the sleep";
    pid_t sleeper = 0;
    std::ifstream(left) >> sleeper;
    ASSERT_GT(sleeper, 0);
    // Running, not a zombie left for the namespace's first process to reap.
    auto alive = [&] {
        std::ifstream in("/proc/" + std::to_string(sleeper) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t end = text.rfind(')');
        return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z';
    };
    ASSERT_TRUE(alive());
    EXPECT_EQ(readMode(), 1);
    Tesk_FirmwareStartWithin(3000);
    {
        FirmwareOperation op("BoundedSet");
        EXPECT_TRUE(op.held());
        EXPECT_EQ(op.Execute([] { return WmiControl::getInstance().SetTeskFanMode(2); }), 1);
    }
    Tesk_FirmwareStartWithin(0);
    EXPECT_TRUE(alive()) << "the operations waited for what the tool left running";
    ::kill(sleeper, SIGKILL);
}

// model-16 is an EC board: switching a port on waits past a tool call that
// runs 22 s (over the 20 s others wait), where it was answered 0 and the
// port left off.
class EcUsbFirmwareOps : public FirmwareOps {
protected:
    std::string profile() const override { return "ec-usb-watchdog"; }
    void SetUp() override {
        FirmwareOps::SetUp();
        boardio::usbports::resetForTest();
    }
    void TearDown() override {
        boardio::usbports::resetForTest();
        FirmwareOps::TearDown();
    }
};

TEST_F(EcUsbFirmwareOps, SwitchingAPortOnOutwaitsALongToolCall) {
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    ASSERT_EQ(HwmEnableUsbPowerSingle(4, false), 1);
    fw::setToolDelay(board(), std::chrono::milliseconds(22000));
    board().clearToolCalls();
    int read = -1;
    std::thread job([&] {
        int mode = -1;
        FirmwareOperation op("LongJob");
        read = op.Execute([&] { return WmiControl::getInstance().GetRtcWakeMode(&mode); });
    });
    ASSERT_TRUE(waitUntil([&] { return !board().toolCalls().empty(); }));
    const auto start = Clock::now();
    const int switched = HwmEnableUsbPowerSingle(4, true);
    const long long took = msSince(start);
    job.join();
    std::printf("switch-on beside a 22 s tool call: %lld ms\n", took);
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(read, 1);
    bool on = false;
    EXPECT_EQ(HwmGetUsbPowerStatusSingle(4, &on), 1);
    EXPECT_TRUE(on);
}

}  // namespace
