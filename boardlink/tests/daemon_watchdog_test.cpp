// The watchdog's automatic clear through the whole chain: a client process
// calls _WDogStart through libboardlink, boardlinkd's manager stores the
// settings and hands WDT_START through sender to the real boardctld, which
// then clears the emulated watchdog on the board's clock until _WDogStop.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "control_daemon.h"
#include "emu/fwsetup.h"
#include "emu/watchdog.h"

namespace {

using namespace boardlink::testing;

constexpr long long kSecond = 1000000000LL;

// A program of the build as a child process, on the test's board and in its
// namespaces.
class Child {
public:
    explicit Child(std::vector<std::string> argv, const std::string& stderrFile) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
            // A client works in the board tree (its relative paths).
            const char* tree = std::getenv(emu::kTreeEnv);
            if (!tree || ::chdir(tree) != 0) ::_exit(125);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    ~Child() {
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Everything it printed, once it has ended (it ends by itself).
    std::string output() {
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(output_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
        return text;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool ended_ = false;
};

class BridgeWatchdog : public DaemonTest {
protected:
    // KBE-16A: the embedded controller's watchdog "watchdog0".
    int model() const override { return 16; }

    void SetUp() override {
        DaemonTest::SetUp();
        installControlHandOff(board());
        ::mq_unlink(controlQueue().c_str());
    }
    void TearDown() override {
        boardctld_.reset();
        ::mq_unlink(controlQueue().c_str());
        DaemonTest::TearDown();
    }

    void startBoardctld() {
        boardctld_ =
            std::make_unique<Child>(std::vector<std::string>{BOARDCTLD}, board().stateDir() + "/boardctld.stderr");
        ASSERT_TRUE(controlQueueOpened()) << "boardctld never opened its queue";
    }
    // One client process: its steps and what it printed.
    std::string client(std::vector<std::string> steps) {
        steps.insert(steps.begin(), BOARDLINK_TEST_CLIENT);
        Child c(steps, board().stateDir() + "/client.stderr");
        return c.output();
    }

    int ctrlLines(const std::string& text) const {
        const std::string wanted = "[boardctld] : " + text;
        std::istringstream in(board().readFile(kLogFile).value_or(""));
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            size_t p = line.find(wanted);
            n += p != std::string::npos && p + wanted.size() == line.size();
        }
        return n;
    }
    int keepAlives() const {
        auto e = board().events();
        return static_cast<int>(std::count(e.begin(), e.end(), "watchdog0 keepalive"));
    }
    int wouldResets() const {
        int n = 0;
        for (const auto& e : board().events()) n += e.rfind("watchdog0 would-reset", 0) == 0;
        return n;
    }
    void advance(long long seconds) const { board().advanceClock(seconds * kSecond); }
    // firstUser: what the first user's processes ask instead (null: request).
    // restartAfter: boardctld killed and started again that many seconds
    // into the measure (a crash and Restart=on-failure); bootAfter: root's
    // BOOTUP_UPDATE posted then, as sender posts it (2 s on a full queue).
    int clearsBeside(int seconds, int users, int processes, std::string (*request)(int),
                     std::string (*firstUser)(int) = nullptr, int restartAfter = -1, int bootAfter = -1);

private:
    std::unique_ptr<Child> boardctld_;
};

TEST_F(BridgeWatchdog, ServiceStartKeepsTheWatchdogClearedUntilStop) {
    startBoardctld();
    startDaemon();
    EXPECT_EQ(client({"create", "ready", "wdtstart:1:10:20:60", "dispose"}),
              "create=1\nready=1 flag=1\nwdtstart=1\ndispose\n");
    ASSERT_TRUE(eventually([&] { return ctrlLines("WDT start") == 1; })) << "boardctld never got WDT_START";
    EXPECT_EQ(ctrlLines("WDT_Timer created delay 10, clear 20"), 1);
    EXPECT_EQ(emu::watchdogStatus(board(), "watchdog0").timeout, 60);

    // The delay, then one clear every 20 s: six periods are twice the
    // reset time.
    for (int period = 0; period <= 6; ++period) {
        const int before = keepAlives();
        advance(period == 0 ? 10 : 20);
        ASSERT_TRUE(eventually([&] { return keepAlives() > before; })) << "no clear in period " << period;
    }
    EXPECT_EQ(wouldResets(), 0);
    EXPECT_TRUE(emu::watchdogStatus(board(), "watchdog0").running);

    EXPECT_EQ(client({"create", "ready", "wdtstop", "dispose"}), "create=1\nready=1 flag=1\nwdtstop=1\ndispose\n");
    ASSERT_TRUE(eventually([&] { return ctrlLines("WDT stop") == 1; })) << "boardctld never got WDT_STOP";
    const int cleared = keepAlives();
    for (int i = 0; i < 3; ++i) {
        advance(20);
        // A timer left behind fires within milliseconds of the move.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(keepAlives(), cleared);
    EXPECT_FALSE(emu::watchdogStatus(board(), "watchdog0").running);
    EXPECT_EQ(wouldResets(), 0);
    EXPECT_TRUE(board().violations().empty());
}

// boardctld keeps the watchdog (clear every 1 s, reset after 6 s, real
// time) while client processes of other users, `processes` each, ask the
// bridge in a loop what `request` makes of a count (the firmware-setup tool
// 2 s a call). Prints the clears, the would-resets, the longest gap between
// two clears and the gaps over 1.5 s; gives the would-resets.
int BridgeWatchdog::clearsBeside(int seconds, int users, int processes, std::string (*request)(int),
                                 std::string (*firstUser)(int), int restartAfter, int bootAfter) {
    board().setVirtualSleep(false);
    const std::filesystem::path root(board().root());
    EXPECT_EQ(::chmod(root.c_str(), 0755), 0);
    EXPECT_EQ(::chmod(root.parent_path().c_str(), 0711), 0);
    startBoardctld();
    startDaemon();
    EXPECT_EQ(client({"create", "ready", "wdtstart:1:0:1:6", "dispose"}),
              "create=1\nready=1 flag=1\nwdtstart=1\ndispose\n");
    if (!eventually([&] { return ctrlLines("WDT start") == 1; })) {
        ADD_FAILURE() << "boardctld never got WDT_START";
        return -1;
    }
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(2000));
    std::vector<std::unique_ptr<UserClient>> askers;
    for (uid_t user = 61021; user < 61021 + static_cast<uid_t>(users); ++user)
        for (int process = 0; process < processes; ++process) {
            askers.push_back(std::make_unique<UserClient>(user));
            if (askers.back()->client.registerSelf() != 1) {
                ADD_FAILURE() << "a client was not registered";
                return -1;
            }
        }
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> loops;
    for (size_t i = 0; i < askers.size(); ++i)
        loops.emplace_back([&, a = askers[i].get(), ask = firstUser && i < static_cast<size_t>(processes) ? firstUser : request] {
            // A client waits up to 60 s for its reply (an 8-point curve
            // at 2 s a call takes 34 s).
            for (int id = 1; !done; ++id) {
                a->client.send(ask(id));
                char reply[8193];
                ssize_t n = -1;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (n < 0 && std::chrono::steady_clock::now() < until) {
                    n = ::mq_receive(a->client.replyFd(), reply, sizeof reply - 1, nullptr);
                    if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                answered += n > 0 && std::string(reply, static_cast<size_t>(n)).find("\"result\":1") != std::string::npos;
            }
        });
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    Clock::duration longest{};
    int clears = 0, overOneAndHalf = 0, seen = keepAlives();
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (restartAfter >= 0 && Clock::now() - start >= std::chrono::seconds(restartAfter)) {
            restartAfter = -1;
            boardctld_.reset();
            startBoardctld();
            std::printf("boardctld restarted at +%.2f s\n",
                        std::chrono::duration<double>(Clock::now() - start).count());
        }
        if (bootAfter >= 0 && Clock::now() - start >= std::chrono::seconds(bootAfter)) {
            bootAfter = -1;
            const auto posted = Clock::now();
            int err = EAGAIN;
            for (int i = 0; i <= 40 && err == EAGAIN; ++i) {
                mqd_t q = ::mq_open(controlQueue().c_str(), O_WRONLY | O_NONBLOCK);
                err = q == static_cast<mqd_t>(-1) ? errno
                      : ::mq_send(q, "BOOTUP_UPDATE", sizeof "BOOTUP_UPDATE", 0) == 0 ? 0
                                                                                        : errno;
                if (q != static_cast<mqd_t>(-1)) ::mq_close(q);
                if (err == EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            const bool run = err == 0 && eventually([&] { return ctrlLines("POWER SCHEDULE FULL WEEK SETTING") > 0; });
            std::printf("root's BOOTUP_UPDATE: %s, run %s after %.2f s\n", err ? std::strerror(err) : "taken",
                        run ? "yes" : "no", std::chrono::duration<double>(Clock::now() - posted).count());
            EXPECT_TRUE(run);
        }
        const int now = keepAlives();
        if (now == seen) continue;
        const auto at = Clock::now();
        clears += now - seen;
        seen = now;
        longest = std::max(longest, at - last);
        overOneAndHalf += at - last > std::chrono::milliseconds(1500);
        last = at;
    }
    done = true;
    for (auto& t : loops) t.join();
    EXPECT_GT(answered.load(), 0) << "no request was answered: the loops did not run";
    const int expiries = emu::watchdogStatus(board(), "watchdog0").expiries;
    std::printf("%d s: %d clears, %d would-resets, longest gap %.2f s, %d gaps over 1.5 s, %d answered 1\n", seconds,
                clears, expiries, std::chrono::duration<double>(longest).count(), overOneAndHalf, answered.load());
    if (const char* keep = std::getenv("BOARDLINK_MEASURE_LOG")) {
        // The board log and events, to find what held a late clear.
        std::FILE* out = std::fopen(keep, "w");
        if (out) {
            std::fputs(board().readFile(kLogFile).value_or("").c_str(), out);
            for (const auto& e : board().events()) std::fprintf(out, "EVENT %s\n", e.c_str());
            std::fclose(out);
        }
    }
    return expiries;
}

std::string fanModeRead(int id) {
    return R"({"msgtype":"request","param":{"func":"fanmodenum","method":"get"},"trans_id":)" + std::to_string(id) +
           R"(,"type":"fancontrol"})";
}

// Normal and manual in turn: each change ends with FANSETTING_UPDATE to
// boardctld, as panelapp's fan page Apply does.
std::string fanModeChange(int id) {
    return R"({"msgtype":"request","param":{"func":"fanmodenum","method":"set","mode":)" + std::to_string(1 + id % 2) +
           R"(},"trans_id":)" + std::to_string(id) + R"(,"type":"fancontrol"})";
}

int measureSeconds() {
    const char* env = std::getenv("BOARDLINK_MEASURE_SECONDS");
    return env ? std::atoi(env) : 120;
}

// Two users changing the fan mode through the bridge, the tool at 2 s a
// call: each change ends with FANSETTING_UPDATE, and boardctld reads the fan
// mode and each curve again, firmware operations that wait for the other
// users' whole changes. On the thread that cleared the watchdog that read
// held the clear (5 would-resets in 45 s); the clear has a thread of its own
// and waits for the board lock only.
TEST_F(BridgeWatchdog, TheClearKeepsUpWhileUsersChangeTheFanMode) {
    EXPECT_EQ(clearsBeside(30, 2, 2, fanModeChange), 0);
    EXPECT_GT(ctrlLines("FAN UPDATE SETTING"), 0) << "boardctld was told of no change";
}

// Measurements, run by hand (they take minutes):
//   BOARDLINK_MEASURE_SECONDS=600 boardemu-nsrun --queue-room 8 build/test/boardlink/boardlinkd_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*MeasureTheClearBeside*'
// Four users, two processes each, reading the fan mode; two users, two
// processes each, changing it.
TEST_F(BridgeWatchdog, DISABLED_MeasureTheClearBesideSlowToolReads) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 4, 2, fanModeRead), 0);
}

TEST_F(BridgeWatchdog, DISABLED_MeasureTheClearBesideFanModeChanges) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 2, 2, fanModeChange), 0);
}

// An 8-point curve (16 option writes and the mode, each a tool call), two
// users writing one in a loop.
std::string eightPointCurve(int id) {
    return R"({"msgtype":"request","param":{"func":"fancontrol","method":"set","mode":"manualByFanStep","fanId":0,)"
           R"("stepcount":8,"templist":[40,41,42,43,44,45,46,47],"fdrpmlist":[50,51,52,53,54,55,56,57]},)"
           R"("trans_id":)" +
           std::to_string(id) + R"(,"type":"fancontrol"})";
}

// boardctld killed and started again 10 s in while two users write curves
// (measured, 60 s: 1 would-reset, the gap 8.12 s: the old clear waited one
// tool call, the new process's libboardmgr set-up (the USB switch map),
// its watchdog settings read and its first clear one each).
TEST_F(BridgeWatchdog, DISABLED_MeasureTheClearAcrossARestartBesideEightPointCurves) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 2, 1, eightPointCurve, nullptr, 10), 0);
}

// Two processes of one user changing the fan mode, one of another user;
// root's BOOTUP_UPDATE posted after BOARDLINK_MEASURE_SECONDS / 2.
TEST_F(BridgeWatchdog, DISABLED_MeasureRootsWordBesideFanModeChanges) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 2, 2, fanModeChange, nullptr, -1, measureSeconds() / 2), 0);
}

TEST_F(BridgeWatchdog, DISABLED_MeasureTheClearBesideEightPointCurves) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 2, 1, eightPointCurve), 0);
}

std::string fanQuestion(int id) {
    return R"({"msgtype":"request","param":{"funType":5,"func":"functionsupport","method":"get"},"trans_id":)" +
           std::to_string(id) + R"(,"type":"fancontrol"})";
}

// One user writes an 8-point curve in a loop, two users ask panelapp's
// start question (funType 5) in a loop, two processes each. The question's
// tool call takes the board lock outside any firmware operation: boardctld's
// FANSETTING_UPDATE read after each curve waits behind those calls on its
// loop thread while holding its process's turn for the lock, and the clear
// waits behind it (2 would-resets in 120 s, gaps of 6.0 s, twice; as a
// firmware operation below: none, longest gap 2.2 s).
TEST_F(BridgeWatchdog, DISABLED_MeasureTheClearBesideFanQuestionsAndACurve) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 3, 2, fanQuestion, eightPointCurve), 0);
}

// The same with the question's read as it was, a firmware operation (the
// fan mode read: one tool call).
TEST_F(BridgeWatchdog, DISABLED_MeasureTheClearBesideFanModeReadsAndACurve) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 3, 2, fanModeRead, eightPointCurve), 0);
}

// Four users reading a temperature in a loop, two processes each, on the
// daemon's readings lane, beside one user reading the fan mode (a
// tool call of 2 s under the board lock each).
TEST_F(BridgeWatchdog, DISABLED_MeasureTheClearBesideReadingsAndToolReads) {
    EXPECT_EQ(clearsBeside(measureSeconds(), 5, 2, temperatureRequest, fanModeRead), 0);
}

}  // namespace

// What other users' board work makes a request wait for in boardlinkd
// (docs/board-lock.md, "What a request waits for"), the tool at 2 s a call.
// Run by hand: --gtest_also_run_disabled_tests --gtest_filter='DaemonLoadMeasure.*'
namespace load_measure {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;
using Clock = std::chrono::steady_clock;

int measureSeconds(int fallback) {
    const char* env = std::getenv("BOARDLINK_MEASURE_SECONDS");
    return env ? std::atoi(env) : fallback;
}

double msOf(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The reply to `text`, waiting up to `patience` (longer than the fixture's
// 20 s: a client's own wait is 60 s); "" when none came.
std::string askWaiting(RawClient& client, const std::string& text, std::chrono::seconds patience) {
    client.send(text);
    const auto until = Clock::now() + patience;
    char buffer[8193];
    while (Clock::now() < until) {
        const ssize_t n = ::mq_receive(client.replyFd(), buffer, sizeof buffer - 1, nullptr);
        if (n >= 0) return std::string(buffer, static_cast<size_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return "";
}

int resultIn(const std::string& reply) {
    return reply.empty() ? -100 : resultOf(protocol::parse(reply));
}

std::string eightPointCurve(int id) {
    return R"({"msgtype":"request","param":{"func":"fancontrol","method":"set","mode":"manualByFanStep","fanId":0,)"
           R"("stepcount":8,"templist":[40,41,42,43,44,45,46,47],"fdrpmlist":[50,51,52,53,54,55,56,57]},)"
           R"("trans_id":)" +
           std::to_string(id) + R"(,"type":"fancontrol"})";
}

std::string fanModeRead(int id) {
    return R"({"msgtype":"request","param":{"func":"fanmodenum","method":"get"},"trans_id":)" + std::to_string(id) +
           R"(,"type":"fancontrol"})";
}

std::string fanCapability(int id) {
    return R"({"msgtype":"request","param":{"funType":5,"func":"functionsupport","method":"get"},"trans_id":)" +
           std::to_string(id) + R"(,"type":"fancontrol"})";
}

std::string modelCheck(int id) {
    return R"({"msgtype":"request","param":{"func":"modelsupported","method":"get","type":"deviceinfo"},"trans_id":)" +
           std::to_string(id) + R"(,"type":"boardinfo"})";
}

int threadsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return -1;
}

struct Waits {
    std::vector<double> ms;
    void print(const char* what) {
        if (ms.empty()) {
            std::printf("%s: none\n", what);
            return;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%s: %zu, median %.1f ms, 90th %.1f ms, max %.1f ms\n", what, ms.size(), ms[ms.size() / 2],
                    ms[ms.size() * 9 / 10], ms.back());
    }
};

class DaemonLoadMeasure : public DaemonTest {
protected:
    int model() const override { return 16; }
    void SetUp() override {
        DaemonTest::SetUp();
        board().setVirtualSleep(false);
        openBoardToOtherUsers();
        installControlHandOff(board());
        ::mq_unlink(controlQueue().c_str());
        startDaemon();
        emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(2000));
    }
    // Users from `first`, each with one registered client asking `request`
    // in a loop until stop.
    void loopUsers(uid_t first, int users, std::string (*request)(int), int processes = 1) {
        for (uid_t u = first; u < first + static_cast<uid_t>(users); ++u)
            for (int p = 0; p < processes; ++p) {
                busy_.push_back(std::make_unique<UserClient>(u));
                ASSERT_EQ(busy_.back()->client.registerSelf(), 1);
                loops_.emplace_back([this, request, c = &busy_.back()->client] {
                    for (int id = 1; !stop_; ++id) {
                        const std::string reply = askWaiting(*c, request(id), std::chrono::seconds(90));
                        ++asked_;
                        answered1_ += resultIn(reply) == 1;
                    }
                });
            }
    }
    // Until the board has run three tool calls (30 s at most): the writers
    // looping have begun.
    bool writersBegun() const {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (board().toolCalls().size() < 3 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return board().toolCalls().size() >= 3;
    }
    void TearDown() override {
        stop_ = true;
        for (auto& t : loops_) t.join();
        busy_.clear();
        DaemonTest::TearDown();
    }
    void curveBesideAskers(int users, std::string (*question)(int));
    std::atomic<bool> stop_{false};
    std::atomic<int> asked_{0};
    std::atomic<int> answered1_{0};
    std::vector<std::unique_ptr<UserClient>> busy_;
    std::vector<std::thread> loops_;
};

// Two users write an 8-point curve in a loop (17 tool calls each); another
// user asks panelapp's start question (funType 5) and the CPU temperature.
TEST_F(DaemonLoadMeasure, DISABLED_CapabilityAndTemperatureBesideCurveWriters) {
    loopUsers(61101, 2, eightPointCurve);
    UserClient asker(61200);
    ASSERT_EQ(asker.client.registerSelf(), 1);
    Waits capability, temperature;
    int no = 0, none = 0;
    const auto start = Clock::now();
    for (int id = 1; Clock::now() - start < std::chrono::seconds(measureSeconds(150)); ++id) {
        auto asked = Clock::now();
        const std::string reply = askWaiting(asker.client, fanCapability(id), std::chrono::seconds(60));
        const double took = msOf(Clock::now() - asked);
        if (reply.empty()) {
            ++none;  // the client's own reply wait is 60 s: it gives up
            std::this_thread::sleep_for(std::chrono::seconds(5));
            break;
        }
        capability.ms.push_back(took);
        const Json r = protocol::parse(reply);
        no += !(resultOf(r) == 1 && r.at("param").value("support", false));
        asked = Clock::now();
        askWaiting(asker.client, temperatureRequest(1000 + id), std::chrono::seconds(60));
        temperature.ms.push_back(msOf(Clock::now() - asked));
        // Within the asker's own 45 s of tool time a minute: a program asks
        // once, and a refusal for its own budget is not what this measures.
        std::this_thread::sleep_for(std::chrono::seconds(5));
    }
    capability.print("fan capability question");
    std::printf("  answered no: %d, no answer within 60 s: %d\n", no, none);
    temperature.print("temperature read");
    std::printf("curve writes asked %d, answered 1: %d\n", asked_.load(), answered1_.load());
    // What the board can do is the board's, not the load's.
    EXPECT_EQ(no, 0);
    EXPECT_EQ(none, 0);
}

// panelapp's start question beside two users writing 8-point curves, the tool
// at 0.5 s a call (a curve is 17 calls, 8.5 s): the fan mode was read at the
// daemon's start, so the question does not read it again as a firmware
// operation behind the curves (flock keeps no order: it waited past a
// client's 60 s), and is answered yes each time.
TEST_F(DaemonLoadMeasure, TheFanQuestionBesideTwoCurveWritersIsAnsweredYes) {
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(500));
    loopUsers(61101, 2, eightPointCurve);
    UserClient asker(61200);
    ASSERT_EQ(asker.client.registerSelf(), 1);
    // Both writers have begun: one curve runs, the other waits for it.
    ASSERT_TRUE(writersBegun());
    Waits capability;
    for (int id = 1; id <= 5; ++id) {
        const auto asked = Clock::now();
        const std::string reply = askWaiting(asker.client, fanCapability(id), std::chrono::seconds(60));
        capability.ms.push_back(msOf(Clock::now() - asked));
        ASSERT_FALSE(reply.empty()) << "question " << id << " had no answer within 60 s";
        const Json r = protocol::parse(reply);
        EXPECT_EQ(resultOf(r), 1) << reply;
        EXPECT_TRUE(r.at("param").value("support", false)) << reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    capability.print("fan capability question");
    // Far below a curve (8.5 s), with room for a loaded machine.
    EXPECT_LT(capability.ms.back(), 3000.0);
}

// One user's 8-point curve (the tool at 2 s a call, 17 calls) beside `users`
// other users asking `question` in a loop, two processes each: how long the
// curve takes (a client waits 60 s), its result, whether the firmware holds
// it whole, and how many of the others' tool calls ran inside it.
void DaemonLoadMeasure::curveBesideAskers(int users, std::string (*question)(int)) {
    if (users > 0) loopUsers(61101, users, question, 2);
    UserClient writer(61200);
    ASSERT_EQ(writer.client.registerSelf(), 1);
    const auto begun = Clock::now() + std::chrono::seconds(30);
    while (board().toolCalls().size() < static_cast<size_t>(users) && Clock::now() < begun)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int curves = measureSeconds(1);  // BOARDLINK_MEASURE_SECONDS: the curves
    int late = 0, notOne = 0, notWhole = 0;
    for (int i = 0; i < curves; ++i) {
        const unsigned base = i % 2 ? 60 : 40;
        std::string text = R"({"msgtype":"request","param":{"func":"fancontrol","method":"set","mode":"manualByFanStep",)"
                           R"("fanId":0,"stepcount":8,"templist":[)";
        for (unsigned p = 0; p < 8; ++p) text += (p ? "," : "") + std::to_string(base + p);
        text += R"(],"fdrpmlist":[)";
        for (unsigned p = 0; p < 8; ++p) text += (p ? "," : "") + std::to_string(base + 10 + p);
        text += R"(]},"trans_id":)" + std::to_string(i + 1) + R"(,"type":"fancontrol"})";
        const size_t before = board().toolCalls().size();
        const auto asked = Clock::now();
        const std::string reply = askWaiting(writer.client, text, std::chrono::seconds(240));
        const double took = msOf(Clock::now() - asked);
        const auto calls = board().toolCalls();
        // The request sets the mode MANUAL and then writes the curve, two
        // operations; others' calls inside the curve's own are counted apart.
        auto curveOption = [](const std::vector<std::string>& c) {
            return c.size() > 2 && c[1] == "SetOptionData" && c[2].rfind("Fan", 0) == 0;
        };
        size_t first = calls.size(), last = 0;
        int own = 0, others = 0, inside = 0;
        for (size_t k = before; k < calls.size(); ++k) {
            const bool set = calls[k].size() > 1 && calls[k][1] == "SetOptionData";
            own += set;
            others += !set;
            if (curveOption(calls[k])) {
                first = std::min(first, k);
                last = k;
            }
        }
        for (size_t k = first; k < last; ++k) inside += !curveOption(calls[k]);
        int wholeFan = 0;
        for (int fan = 1; fan <= 5 && !wholeFan; ++fan) {
            bool all = true;
            for (unsigned p = 1; p <= 8; ++p) {
                const std::string f = "Fan" + std::to_string(fan);
                all = all && emu::fwsetup::optionValue(board(), f + "Temp" + std::to_string(p)) ==
                                 static_cast<long long>(base + p - 1) &&
                      emu::fwsetup::optionValue(board(), f + "FD" + std::to_string(p) + "RPM" + std::to_string(p)) ==
                          static_cast<long long>(base + 10 + p - 1);
            }
            if (all) wholeFan = fan;
        }
        const int result = resultIn(reply);
        std::printf("curve %d: %.1f s, result %d, whole on fan %d, %d own writes, %d other tool calls in the "
                    "request, %d inside the curve's operation\n",
                    i + 1, took / 1000, result, wholeFan, own, others, inside);
        late += took > 60000;
        notOne += result != 1;
        notWhole += wholeFan == 0;
        // The writer is charged the curve's time (45 s of tool time a
        // minute): the next curve waits for the minute to pass.
        if (i + 1 < curves) std::this_thread::sleep_for(std::chrono::seconds(61));
    }
    std::printf("%d users asking: %d curves, %d past 60 s, %d not answered 1, %d not whole; questions asked %d, "
                "answered 1 %d\n",
                users, curves, late, notOne, notWhole, asked_.load(), answered1_.load());
    EXPECT_EQ(late, 0);
    EXPECT_EQ(notOne, 0);
    EXPECT_EQ(notWhole, 0);
}

// Measured, the tool at 2 s a call: beside one user asking and beside two,
// 34.3 s with no question call inside the curve's operation (the question
// is answered from the kept yes); beside two reading the mode as a firmware
// operation, 38.2 s with none. The curve is whole each time. (When the
// question still read the mode with one call of its own: 54.4 s with 8 calls
// inside, and 66.3 s with 12, past the client's 60 s.)
TEST_F(DaemonLoadMeasure, DISABLED_ACurveBesideOneUserAskingTheFanQuestion) {
    curveBesideAskers(1, fanCapability);
}

TEST_F(DaemonLoadMeasure, DISABLED_ACurveBesideTwoUsersAskingTheFanQuestion) {
    curveBesideAskers(2, fanCapability);
}

// The question's read before it asked with one call of its own: the fan
// mode read as a firmware operation (`fanmodenum` get runs the same).
TEST_F(DaemonLoadMeasure, DISABLED_ACurveBesideTwoUsersReadingTheFanModeAsAnOperation) {
    curveBesideAskers(2, fanModeRead);
}

// boardlinkd's start beside another program's two 8-point curve writers (here
// a first daemon's users, the tool at 2 s a call): how long its set-up takes,
// its own fan mode read a firmware operation among theirs, and whether that
// read succeeded (so a yes is kept from the first question on). Measured:
// 119 s, the read succeeded; another run had not started after 300 s. With
// the operations queued in order: not started after 200 s, 5 curves
// answered meanwhile (the set-up runs three or four firmware operations, each
// waiting for the curves queued before it, up to two). Its registration
// queue is opened after the set-up, so nobody asks before.
TEST_F(DaemonLoadMeasure, DISABLED_AStartBesideTwoCurveWriters) {
    loopUsers(61101, 2, eightPointCurve);
    ASSERT_TRUE(writersBegun());
    const int failedReads = linesEndingWith("Fail to get fan mode.");
    const auto started = Clock::now();
    DaemonProcess second(board().stateDir() + "/second.stderr");
    const auto until = Clock::now() + std::chrono::seconds(200);
    while (count("enter onStart") < 2 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::printf("second daemon's set-up: %.1f s, started %d, its fan mode read failed %d, curves answered 1 %d\n",
                msOf(Clock::now() - started) / 1000, count("enter onStart") >= 2,
                linesEndingWith("Fail to get fan mode.") > failedReads, answered1_.load());
}

// The set-up's fan mode read failed (the tool's error once): the first
// question after it, beside two users writing 8-point curves at 2 s a call,
// reads the mode as a firmware operation, behind the curves queued before it
// (measured: 36.1 s, one whole curve before it, then 0.0 s from the kept yes;
// when flock alone kept no order: 4.0 s in 3 runs, and asked later it could
// wait past a client's 60 s).
TEST_F(DaemonLoadMeasure, DISABLED_TheFirstFanQuestionAfterAFailedSetUpReadBesideTwoCurveWriters) {
    ASSERT_TRUE(stopDaemon().has_value());
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(0));
    emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NonZeroExit, "TESKFanMode");
    startDaemon();
    emu::fwsetup::clearFailures(board());
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(2000));
    loopUsers(61101, 2, eightPointCurve);
    UserClient asker(61200);
    ASSERT_EQ(asker.client.registerSelf(), 1);
    writersBegun();
    for (int id = 1; id <= 3; ++id) {
        const auto asked = Clock::now();
        const std::string reply = askWaiting(asker.client, fanCapability(id), std::chrono::seconds(240));
        std::printf("question %d: %.1f s, result %d, reply %s\n", id, msOf(Clock::now() - asked) / 1000,
                    resultIn(reply), reply.c_str());
    }
}

// One user's four processes ask funType 5 in a loop; another user reads the
// CPU temperature and asks the model check every 100 ms.
TEST_F(DaemonLoadMeasure, DISABLED_TemperatureAndModelCheckBesideACapabilityFlood) {
    loopUsers(61101, 1, fanCapability, 4);
    UserClient reader(61200);
    ASSERT_EQ(reader.client.registerSelf(), 1);
    Waits temperature, model;
    const auto start = Clock::now();
    for (int id = 1; Clock::now() - start < std::chrono::seconds(measureSeconds(60)); ++id) {
        auto asked = Clock::now();
        askWaiting(reader.client, temperatureRequest(id), std::chrono::seconds(60));
        temperature.ms.push_back(msOf(Clock::now() - asked));
        asked = Clock::now();
        askWaiting(reader.client, modelCheck(id), std::chrono::seconds(60));
        model.ms.push_back(msOf(Clock::now() - asked));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    temperature.print("temperature read");
    model.print("model check");
    std::printf("capability questions asked %d, answered 1: %d\n", asked_.load(), answered1_.load());
    // A reading waits for at most the one tool call (2 s) it finds running;
    // the model check takes no lock.
    EXPECT_LT(temperature.ms.back(), 2500.0);
    EXPECT_LT(model.ms.back(), 100.0);
}

// Four users read the fan mode in a loop: the model check and a temperature
// read of another user.
TEST_F(DaemonLoadMeasure, DISABLED_TemperatureAndModelCheckBesideFourUsersReads) {
    loopUsers(61101, 4, fanModeRead, 2);
    UserClient reader(61200);
    ASSERT_EQ(reader.client.registerSelf(), 1);
    Waits temperature, model;
    const auto start = Clock::now();
    for (int id = 1; Clock::now() - start < std::chrono::seconds(measureSeconds(60)); ++id) {
        auto asked = Clock::now();
        askWaiting(reader.client, temperatureRequest(id), std::chrono::seconds(60));
        temperature.ms.push_back(msOf(Clock::now() - asked));
        asked = Clock::now();
        askWaiting(reader.client, modelCheck(id), std::chrono::seconds(60));
        model.ms.push_back(msOf(Clock::now() - asked));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    temperature.print("temperature read");
    model.print("model check");
    EXPECT_LT(temperature.ms.back(), 2500.0);
    EXPECT_LT(model.ms.back(), 100.0);
}

// Users (BOARDLINK_MEASURE_USERS, 60) each send one fan mode read at once:
// the daemon's threads while they run and after every one was answered.
TEST_F(DaemonLoadMeasure, DISABLED_LaneThreadsForManyUsers) {
    const char* env = std::getenv("BOARDLINK_MEASURE_USERS");
    const int users = env ? std::atoi(env) : 60;
    const int before = threadsOf(daemon().pid());
    std::vector<std::unique_ptr<UserClient>> clients;
    for (int i = 0; i < users; ++i) {
        clients.push_back(std::make_unique<UserClient>(61300 + static_cast<uid_t>(i)));
        ASSERT_EQ(clients.back()->client.registerSelf(), 1);
    }
    for (int i = 0; i < users; ++i) clients[static_cast<size_t>(i)]->client.send(fanModeRead(i + 1));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int during = threadsOf(daemon().pid());
    int answered = 0;
    for (auto& c : clients) {
        char buffer[8193];
        const auto until = Clock::now() + std::chrono::seconds(600);
        bool got = false;
        while (Clock::now() < until && !got) {
            got = ::mq_receive(c->client.replyFd(), buffer, sizeof buffer - 1, nullptr) >= 0;
            if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        answered += got;
    }
    clients.clear();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf("%d users: threads %d before, %d while their reads wait, %d after all %d were answered\n", users,
                before, during, threadsOf(daemon().pid()), answered);
    EXPECT_EQ(answered, users);
}

}  // namespace load_measure
