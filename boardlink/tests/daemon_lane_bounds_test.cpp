// boardlinkd as another process, a busy user and a slow firmware tool meet
// it: a stop ends only the waits a tone or refresh names (the steps that
// end them still wait for the board lock another process holds), the tool
// lane bounds what waits in time and per user, what comes during a stop is
// answered at once, a read that runs the firmware-setup tool holds only its
// caller, and a client's calls are counted per process and per user, not
// per registration.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "control_daemon.h"
#include "core/cmutex.h"
#include "core/firmware_operation.h"
#include "daemon_support.h"
#include "emu/fwsetup.h"
#include "emu/usb_power.h"

namespace {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;
using Clock = std::chrono::steady_clock;

constexpr uid_t kUserA = 61011;
constexpr uid_t kUserB = 61012;

Json parsed(const std::optional<std::string>& reply) {
    return reply && !reply->empty() ? protocol::parse(*reply) : Json();
}

std::string stopping(int transId) {
    return R"({"exception":"boardlinkd is stopping","msgtype":"response","result":0,"trans_id":)" +
           std::to_string(transId) + "}";
}

std::string fanModeRead(int transId) {
    return R"({"msgtype":"request","param":{"func":"fanmodenum","method":"get"},"trans_id":)" +
           std::to_string(transId) + R"(,"type":"fancontrol"})";
}

std::string fanModeSet(int transId) {
    return R"({"msgtype":"request","param":{"func":"fanmodenum","method":"set","mode":3},"trans_id":)" +
           std::to_string(transId) + R"(,"type":"fancontrol"})";
}

// A feature-support question; funType as written ("5.0" is a number too).
std::string functionSupport(const std::string& funType, int transId) {
    return R"({"msgtype":"request","param":{"funType":)" + funType +
           R"(,"func":"functionsupport","method":"get"},"trans_id":)" + std::to_string(transId) +
           R"(,"type":"fancontrol"})";
}

// guardservice's model check (TeskIsModelSupported): no device, no lock.
std::string modelCheck(int transId) {
    return R"({"msgtype":"request","param":{"func":"modelsupported","method":"get","type":"deviceinfo"},"trans_id":)" +
           std::to_string(transId) + R"(,"type":"boardinfo"})";
}

std::string weeklyPowerOnRead(int transId) {
    return R"({"msgtype":"request","param":{"func":"schedule","method":"get","type":"bootup"},"trans_id":)" +
           std::to_string(transId) + R"(,"type":"schedule"})";
}

// `Hold` (taken by its constructor, let go by its destructor, held() whether
// taken) held by another process than the daemon (this test process) from
// now until release() or the end, on a thread of its own.
template <class Hold>
class HeldOnAThread {
public:
    HeldOnAThread() {
        thread_ = std::thread([this] {
            Hold hold;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                taken_ = hold.held();
                state_ = true;
            }
            changed_.notify_all();
            std::unique_lock<std::mutex> guard(mutex_);
            changed_.wait(guard, [this] { return released_; });
        });
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [this] { return state_; });
    }
    ~HeldOnAThread() { release(); }
    bool taken() const { return taken_; }
    void release() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool state_ = false;
    bool taken_ = false;
    bool released_ = false;
    std::thread thread_;
};

struct BoardLockHold {
    boardio::CMutex lock{"test holder"};
    const bool taken = lock.lock() == 0;
    ~BoardLockHold() {
        if (taken) lock.unlock();
    }
    bool held() const { return taken; }
};
using BoardLockHeld = HeldOnAThread<BoardLockHold>;

struct FirmwareOperationHold : boardio::FirmwareOperation {
    FirmwareOperationHold() : boardio::FirmwareOperation("test holder") {}
};
using FirmwareOperationHeld = HeldOnAThread<FirmwareOperationHold>;

// KBE-16A: embedded-controller switches 0..3, fans, the firmware-setup tool.
class DaemonLaneBounds : public DaemonTest {
protected:
    int model() const override { return 16; }
    void SetUp() override {
        DaemonTest::SetUp();
        board().setVirtualSleep(false);  // waits take their real time
        openBoardToOtherUsers();
        for (int nr = 0; nr < 4; ++nr) board().writeFile(usbSwitchFile(nr), "1\n");
        // A fan change hands FANSETTING_UPDATE to boardctld, which is not running.
        installControlHandOff(board());
        ::mq_unlink(controlQueue().c_str());
    }
    int toolCalls() const {
        int n = 0;
        for (const auto& call : board().toolCalls())
            n += !call.empty() && call[0].find("LTeskIotSetupMod") != std::string::npos;
        return n;
    }
    // The daemon, and a registered client of user A and one of user B.
    void startWithTwoUsers() {
        startDaemon();
        userA_.emplace(kUserA);
        ASSERT_EQ(userA_->client.registerSelf(), 1);
        userB_.emplace(kUserB);
        ASSERT_EQ(userB_->client.registerSelf(), 1);
    }
    // Makes the firmware-setup tool take `toolTime` and sends a fan mode
    // read: true once its tool runs.
    bool toolReadStarted(RawClient& client, int transId, std::chrono::milliseconds toolTime) {
        emu::fwsetup::setToolDelay(board(), toolTime);
        const int calls = toolCalls();
        client.send(fanModeRead(transId));
        return eventually([&] { return toolCalls() > calls; });
    }
    void TearDown() override {
        // Gone at the test's end, as clients of its own would be.
        userB_.reset();
        userA_.reset();
        DaemonTest::TearDown();
    }
    std::optional<UserClient> userA_;
    std::optional<UserClient> userB_;
};

// A client refreshes switches 0 and 1 for 10 s; another process holds the
// board lock from before the stop until 2 s after it. The stop cuts the
// refresh's time off, and its switch-on step waits for the lock like any
// other step: both switches are on again after the stop (byte 15), where
// cutting every wait of the lane's thread, the lock's retries too, left
// them off for good (byte 12, "Fail to enable usb power with group.").
TEST_F(DaemonLaneBounds, StopSwitchesTheRefreshedPortsOnOnceAnotherProcessLetsTheLockGo) {
    startDaemon();
    RawClient a;
    ASSERT_EQ(a.registerSelf(), 1);
    a.send(R"({"msgtype":"request","param":{"func":"usbpower","interval":10000,"method":"refresh","switchbyte":3},)"
           R"("trans_id":1,"type":"usbpower"})");
    ASSERT_TRUE(eventually([&] { return usbSwitches(board()) == 0b1100; })) << "the refresh did not start";
    BoardLockHeld other;
    ASSERT_TRUE(other.taken());
    const auto stopped = Clock::now();
    daemon().signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(daemon().running()) << "the stop did not wait for the board lock";
    EXPECT_EQ(usbSwitches(board()), 0b1100u);
    other.release();
    EXPECT_EQ(daemon().wait(), 0);
    // Far below the refresh's 10 s: only the lock was waited for.
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(8));
    EXPECT_EQ(usbSwitches(board()), 0b1111u);
    EXPECT_EQ(a.nextReply(), stopping(1));
    std::istringstream log(board().readFile(kLogFile).value_or(""));
    for (std::string line; std::getline(log, line);) EXPECT_EQ(line.find("Fail to enable usb power"), std::string::npos);
}

// One user starts nine processes, each asking for a fan mode change that
// runs a slow firmware tool (1 s a call). That user has at most one
// running and one waiting: the rest are refused at once, and another
// user's change runs beside them and is answered, not refused.
TEST_F(DaemonLaneBounds, OneUserWithManyProcessesCannotStarveAnother) {
    startDaemon();
    std::vector<std::unique_ptr<UserClient>> many;
    for (int i = 0; i < 9; ++i) {
        many.push_back(std::make_unique<UserClient>(kUserA));
        ASSERT_EQ(many.back()->client.registerSelf(), 1);
    }
    UserClient other(kUserB);
    ASSERT_EQ(other.client.registerSelf(), 1);
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(1000));

    const auto sent = Clock::now();
    for (int i = 0; i < 9; ++i) many[i]->client.send(fanModeSet(100 + i));
    auto answeredNow = [&] {
        std::vector<size_t> out;
        for (size_t i = 0; i < many.size(); ++i)
            if (RawClient::waiting(many[i]->client.replyFd()) > 0) out.push_back(i);
        return out;
    };
    // The refused ones are answered at once, long before a change (a tool
    // call of 1 s) ends.
    ASSERT_TRUE(eventually([&] { return answeredNow().size() >= 7; }));
    EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(900));
    const std::vector<size_t> refused = answeredNow();
    EXPECT_EQ(refused.size(), 7u);
    for (size_t i : refused) {
        const Json reply = parsed(many[i]->client.nextReply());
        EXPECT_EQ(resultOf(reply), 0) << reply.dump();
    }
    const Json answered = parsed(other.client.ask(fanModeSet(200)));
    EXPECT_EQ(resultOf(answered), 1) << answered.dump();
    EXPECT_EQ(answered.value("trans_id", -1), 200);
    for (size_t i = 0; i < many.size(); ++i) {
        if (std::find(refused.begin(), refused.end(), i) != refused.end()) continue;
        EXPECT_EQ(resultOf(parsed(many[i]->client.nextReply())), 1);
    }
}

// A fan mode read runs the firmware-setup tool, here 2 s a call, on the
// tool lane: one user's two reads hold only that user's calls and what
// needs the board lock the tool runs under. Another user's reads that need
// no lock (a feature the model table answers) and new registrations are
// answered at once, each far below the tool's time (the loop ran the tool
// itself before and held them all 2 s).
TEST_F(DaemonLaneBounds, AReadThatRunsTheFirmwareToolHoldsOnlyItsCaller) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    UserClient& slow = *userA_;
    UserClient& reader = *userB_;
    const Json before = parsed(slow.client.ask(fanModeRead(1)));
    ASSERT_EQ(resultOf(before), 1) << before.dump();
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(2000));
    const std::string hwmonSupport =
        R"({"msgtype":"request","param":{"funType":1,"func":"functionsupport","method":"get"},"trans_id":5,)"
        R"("type":"fancontrol"})";

    const int calls = toolCalls();
    const auto started = Clock::now();
    slow.client.send(fanModeRead(2));
    ASSERT_TRUE(eventually([&] { return toolCalls() > calls; })) << "the read's tool did not start";
    int reads = 0;
    int registrations = 0;
    auto worst = Clock::duration::zero();
    bool secondSent = false;
    while (Clock::now() - started < std::chrono::seconds(60)) {
        if (RawClient::waiting(slow.client.replyFd()) > 0) {
            if (secondSent) break;
            EXPECT_EQ(resultOf(parsed(slow.client.nextReply())), 1);
            slow.client.send(fanModeRead(3));
            secondSent = true;
        }
        auto asked = Clock::now();
        const Json reply = parsed(reader.client.ask(hwmonSupport));
        worst = std::max(worst, Clock::now() - asked);
        EXPECT_EQ(resultOf(reply), 1) << reply.dump();
        ++reads;
        UserClient fresh(kUserB);
        asked = Clock::now();
        EXPECT_EQ(fresh.client.registerSelf(), 1);
        worst = std::max(worst, Clock::now() - asked);
        ++registrations;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(secondSent);
    EXPECT_EQ(resultOf(parsed(slow.client.nextReply())), 1);
    // The two reads took at least twice the tool's 2 s, and the other
    // user's reads and registrations went on all along.
    EXPECT_GE(Clock::now() - started, std::chrono::seconds(4));
    EXPECT_GE(reads, 10);
    EXPECT_EQ(registrations, reads);
    // Far below the tool's 2 s (a few milliseconds on a quiet machine).
    EXPECT_LT(worst, std::chrono::milliseconds(1000));
}

// A fan mode read whose tool takes 8 s runs when the stop comes. The stop
// waits for it (its answer is the tool's), but nobody else does: another
// client's read and a new registration during the stop are answered at once.
TEST_F(DaemonLaneBounds, WhatComesDuringAStopIsAnsweredAtOnceWhileAToolRuns) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    UserClient& slow = *userA_;
    UserClient& other = *userB_;
    ASSERT_TRUE(toolReadStarted(slow.client, 1, std::chrono::milliseconds(8000)))
        << "the read's tool did not start";

    const auto stopped = Clock::now();
    daemon().signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto asked = Clock::now();
    EXPECT_EQ(other.client.ask(temperatureRequest(2)), stopping(2));
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2));
    LiveProcess newcomer;
    RawClient fresh(newcomer.pid());
    asked = Clock::now();
    EXPECT_EQ(fresh.registerSelf(), 0);
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2));
    EXPECT_TRUE(daemon().running()) << "the stop did not wait for the running tool";

    EXPECT_EQ(daemon().wait(), 0);
    EXPECT_GE(Clock::now() - stopped, std::chrono::seconds(5));
    const Json read = parsed(slow.client.nextReply());
    EXPECT_EQ(resultOf(read), 1) << read.dump();
}

// Nothing the loop answers waits for the board lock. A fan-control
// question written 5.0 runs the slow tool (2 s) off the loop, read as the
// handler reads it (it ran on the loop and held everyone). Then, while
// another process holds the board lock, a temperature read waits for it,
// holding only its caller: registrations, what the model table answers and
// the model check come at once (they waited up to 20 s for the lock, the
// model check for the read before it too).
TEST_F(DaemonLaneBounds, NothingAnsweredOnTheLoopWaitsForTheBoardLock) {
    // The fan mode not read at the daemon's start: the question asks it.
    emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NonZeroExit, "TESKFanMode");
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    emu::fwsetup::clearFailures(board());
    UserClient& a = *userA_;
    UserClient& b = *userB_;
    auto loopAnswersAtOnce = [&](int transId) {
        auto asked = Clock::now();
        const Json model = parsed(b.client.ask(functionSupport("1", transId)));
        EXPECT_EQ(resultOf(model), 1) << model.dump();
        UserClient fresh(kUserB);
        const auto registering = Clock::now();
        EXPECT_EQ(fresh.client.registerSelf(), 1);
        const auto worst = std::max(registering - asked, Clock::now() - registering);
        // Far below the tool's 2 s and the lock's 20 s (milliseconds when quiet).
        EXPECT_LT(worst, std::chrono::milliseconds(1000));
    };

    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(2000));
    const int calls = toolCalls();
    UserClient asker(kUserB);
    ASSERT_EQ(asker.client.registerSelf(), 1);
    asker.client.send(functionSupport("5.0", 1));
    ASSERT_TRUE(eventually([&] { return toolCalls() > calls; })) << "the question's tool did not start";
    loopAnswersAtOnce(2);
    const Json capability = parsed(asker.client.nextReply());
    ASSERT_EQ(resultOf(capability), 1) << capability.dump();
    ASSERT_TRUE(capability.at("param").value("support", false));

    BoardLockHeld other;
    ASSERT_TRUE(other.taken());
    // The first USB feature question: libboardmgr's set-up no longer asks for
    // the switches (under the lock), the daemon's start does, so the loop
    // answers at once from what it learnt there.
    const auto usbAsked = Clock::now();
    const Json usb = parsed(b.client.ask(functionSupport("7", 8)));
    EXPECT_EQ(resultOf(usb), 1) << usb.dump();
    EXPECT_TRUE(usb.at("param").value("support", false)) << usb.dump();
    EXPECT_LT(Clock::now() - usbAsked, std::chrono::milliseconds(1000));
    a.client.send(temperatureRequest(3));
    loopAnswersAtOnce(4);
    const Json model = parsed(b.client.ask(modelCheck(5)));
    EXPECT_TRUE(model.at("param").value("value", false)) << model.dump();
    EXPECT_EQ(RawClient::waiting(a.client.replyFd()), 0) << "the read ran without the lock";
    // The handler reads a sensor without "method" too: such a read is no
    // question of the loop either (here from another process of the user,
    // whose queue the daemon takes from while the first read waits).
    UserClient second(kUserA);
    ASSERT_EQ(second.client.registerSelf(), 1);
    second.client.send(R"({"msgtype":"request","param":{"func":"temperature","type":"cpu"},"trans_id":6,)"
                       R"("type":"boardinfo"})");
    ASSERT_TRUE(eventually([&] { return RawClient::waiting(second.client.requestFd()) == 0; }))
        << "the read was not taken";
    loopAnswersAtOnce(7);
    EXPECT_EQ(RawClient::waiting(second.client.replyFd()), 0) << "a read ran without the lock";
    other.release();
    for (auto [client, transId] : {std::pair{&a.client, 3}, std::pair{&second.client, 6}}) {
        const Json temperature = parsed(client->nextReply());
        EXPECT_EQ(resultOf(temperature), 1) << temperature.dump();
        EXPECT_EQ(temperature.value("trans_id", -1), transId);
    }
}

// A user reads the weekly power-on schedule (five tool calls of 1 s) from
// one process and the CPU temperature from another: the reading waits only
// for the board lock (at most the tool call that runs), not for its own
// user's whole job (it was queued behind it on the user's lane: 5 s). Then,
// while another process holds the lock, that client's model check sent
// behind its waiting reading is not taken before the reading's answer (its
// queue is read again only then), while another user's is answered at once.
TEST_F(DaemonLaneBounds, AReadingWaitsForTheLockNotForItsOwnUsersToolJob) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    emu::fwsetup::setOption(board(), "RtcWakeMode", 3);
    UserClient reader(kUserA);
    ASSERT_EQ(reader.client.registerSelf(), 1);
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(1000));
    const int calls = toolCalls();
    userA_->client.send(weeklyPowerOnRead(1));
    ASSERT_TRUE(eventually([&] { return toolCalls() > calls; })) << "the schedule read did not start";
    const Json temperature = parsed(reader.client.ask(temperatureRequest(2)));
    EXPECT_EQ(resultOf(temperature), 1) << temperature.dump();
    EXPECT_EQ(RawClient::waiting(userA_->client.replyFd()), 0) << "the reading waited for the whole schedule read";
    EXPECT_EQ(resultOf(parsed(userA_->client.nextReply())), 1);

    BoardLockHeld other;
    ASSERT_TRUE(other.taken());
    reader.client.send(temperatureRequest(3));
    ASSERT_TRUE(eventually([&] { return RawClient::waiting(reader.client.requestFd()) == 0; }))
        << "the reading was not taken";
    reader.client.send(modelCheck(4));
    // The loop turned past it: another user's model check is answered.
    const Json model = parsed(userB_->client.ask(modelCheck(5)));
    EXPECT_EQ(resultOf(model), 1) << model.dump();
    EXPECT_EQ(RawClient::waiting(reader.client.replyFd()), 0) << "the reading ran without the lock";
    EXPECT_EQ(RawClient::waiting(reader.client.requestFd()), 1)
        << "the model check was taken before the reading's answer";
    other.release();
    for (int transId : {3, 4}) {
        const Json reply = parsed(reader.client.nextReply());
        EXPECT_EQ(reply.value("trans_id", -1), transId) << reply.dump();
        EXPECT_EQ(resultOf(reply), 1) << reply.dump();
    }
}

// What the board can do is answered from what was read once, but only a yes
// is kept: a no also comes of a fan-mode read that failed (the tool failing
// once, at its limit, the lock not had), and kept it hid the fan pages until
// the bridge restarted. The question is asked again and answered yes. Here
// the read fails from the daemon's start, so no yes is kept from then.
TEST_F(DaemonLaneBounds, AFanCapabilityReadThatFailedIsAskedAgain) {
    emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NonZeroExit, "TESKFanMode");
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    UserClient& b = *userB_;
    const Json failed = parsed(b.client.ask(functionSupport("5", 1)));
    ASSERT_EQ(resultOf(failed), 1) << failed.dump();
    ASSERT_FALSE(failed.at("param").value("support", true)) << failed.dump();
    emu::fwsetup::clearFailures(board());
    const int calls = toolCalls();
    const Json again = parsed(b.client.ask(functionSupport("5", 2)));
    EXPECT_EQ(resultOf(again), 1) << again.dump();
    EXPECT_TRUE(again.at("param").value("support", false)) << again.dump();
    EXPECT_GT(toolCalls(), calls) << "the failed answer was kept";
}

// A question that takes no lock is answered while other users' tool jobs
// still run: beside four users' fan mode reads (2 s a tool call, 8 s in
// all) and beside one read whose tool call runs far past its count (12 s).
// It waited for every job on the one board worker (a median of 6 s beside
// four users, 29 s beside a hung tool).
TEST_F(DaemonLaneBounds, ALockFreeQuestionIsAnsweredWhileOtherUsersToolJobsRun) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    std::vector<std::unique_ptr<UserClient>> readers;
    for (uid_t user = kUserA + 200; user < kUserA + 204; ++user) {
        readers.push_back(std::make_unique<UserClient>(user));
        ASSERT_EQ(readers.back()->client.registerSelf(), 1);
    }
    for (std::chrono::milliseconds toolTime : {std::chrono::milliseconds(2000), std::chrono::milliseconds(12000)}) {
        SCOPED_TRACE(toolTime.count());
        emu::fwsetup::setToolDelay(board(), toolTime);
        const size_t asking = toolTime.count() == 2000 ? readers.size() : 1;
        const int calls = toolCalls();
        for (size_t i = 0; i < asking; ++i) readers[i]->client.send(fanModeRead(static_cast<int>(10 + i)));
        ASSERT_TRUE(eventually([&] { return toolCalls() > calls; })) << "no read's tool started";
        const Json model = parsed(userB_->client.ask(modelCheck(1)));
        EXPECT_EQ(resultOf(model), 1) << model.dump();
        EXPECT_TRUE(model.at("param").value("value", false)) << model.dump();
        size_t stillRunning = 0;
        for (size_t i = 0; i < asking; ++i) stillRunning += RawClient::waiting(readers[i]->client.replyFd()) == 0;
        EXPECT_GE(stillRunning, 1u) << "the model check was answered only after every read";
        for (size_t i = 0; i < asking; ++i) EXPECT_EQ(resultOf(parsed(readers[i]->client.nextReply())), 1);
    }
}

// Three users each read the weekly power-on schedule (five tool calls of
// 1 s, each job within its count): another user's temperature read waits
// only for the board lock and is answered while they run, and the
// fan-control question panelapp asks at its start is answered yes (the read
// was answered not run and the question 0 after 29 s, behind the three on
// one board worker: panelapp hid its fan pages for the run).
TEST_F(DaemonLaneBounds, OtherUsersWholeJobsHoldNoReadOrCapabilityQuestion) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    emu::fwsetup::setOption(board(), "RtcWakeMode", 3);
    UserClient third(kUserA + 100);
    ASSERT_EQ(third.client.registerSelf(), 1);
    UserClient asker(kUserB + 100);
    ASSERT_EQ(asker.client.registerSelf(), 1);
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(1000));
    const int calls = toolCalls();
    const std::vector<UserClient*> readers{&*userA_, &*userB_, &third};
    for (UserClient* reader : readers) reader->client.send(weeklyPowerOnRead(1));
    ASSERT_TRUE(eventually([&] { return toolCalls() > calls; })) << "no schedule read started";
    const Json temperature = parsed(asker.client.ask(temperatureRequest(2)));
    EXPECT_EQ(resultOf(temperature), 1) << temperature.dump();
    size_t stillRunning = 0;
    for (UserClient* reader : readers) stillRunning += RawClient::waiting(reader->client.replyFd()) == 0;
    EXPECT_GE(stillRunning, 1u) << "the read was answered only after the three schedule reads";
    const Json capability = parsed(asker.client.ask(functionSupport("5", 3)));
    EXPECT_EQ(resultOf(capability), 1) << capability.dump();
    EXPECT_TRUE(capability.at("param").value("support", false)) << capability.dump();
    for (UserClient* reader : readers) {
        const Json weekly = parsed(reader->client.nextReply());
        EXPECT_EQ(resultOf(weekly), 1) << weekly.dump();
    }
}

// A weekly power-on read runs the firmware-setup tool five times, here
// 1.5 s a call. A stop during its first call ends the job after that call:
// the calls left are not run (it ran all five first, 100 s with a tool of
// 20 s a call, past systemd's stop time).
TEST_F(DaemonLaneBounds, AStopEndsTheToolCallsLeftOfTheRunningJob) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    emu::fwsetup::setOption(board(), "RtcWakeMode", 3);
    const std::string weekly = weeklyPowerOnRead(1);
    int calls = toolCalls();
    const Json whole = parsed(userA_->client.ask(weekly));
    ASSERT_EQ(resultOf(whole), 1) << whole.dump();
    ASSERT_EQ(toolCalls() - calls, 5) << "not a read of five tool calls";
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(1500));
    calls = toolCalls();
    userA_->client.send(weekly);
    ASSERT_TRUE(eventually([&] { return toolCalls() > calls; })) << "the read's tool did not start";
    daemon().signal(SIGTERM);
    EXPECT_EQ(daemon().wait(), 0);
    EXPECT_EQ(toolCalls() - calls, 1);
    const Json cut = parsed(userA_->client.nextReply());
    EXPECT_EQ(resultOf(cut), 0) << cut.dump();
}

// Another process's firmware operation runs on (as behind two other users'
// 8-point curves: 34 s each with the tool at 2 s a call). A fan mode change
// asked meanwhile is answered failed once 25 s passed, while that operation
// still runs, and is not written when it ends. It waited before and was
// written once the operation ended, also after its client's 60 s. The
// user's next change, once nothing runs, is written. A question asked
// meanwhile (fan control, whose start-up read failed, so it reads the mode)
// waits on and gets the board's answer, never a "no" for the wait.
TEST_F(DaemonLaneBounds, AChangeNotLetInWithinItsTimeIsAnsweredFailedAndNeverWritten) {
    emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NonZeroExit, "TESKFanMode");
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    emu::fwsetup::clearFailures(board());
    const auto modeRead = [&](int transId) {
        const Json read = parsed(userA_->client.ask(fanModeRead(transId)));
        EXPECT_EQ(resultOf(read), 1) << read.dump();
        return read.at("param").value("mode", -1);
    };
    // Read off the emulated firmware: a read through the daemon would let it
    // answer the question below without the board.
    const auto before = emu::fwsetup::optionValue(board(), "TESKFanMode");
    ASSERT_TRUE(before.has_value());
    FirmwareOperationHeld other;
    ASSERT_TRUE(other.taken());
    const auto sent = Clock::now();
    userA_->client.send(fanModeSet(1));
    userB_->client.send(functionSupport("5", 2));
    std::optional<std::string> reply = userA_->client.nextReply();  // 20 s at most, twice
    if (!reply) reply = userA_->client.nextReply();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    const long questionAnswered = RawClient::waiting(userB_->client.replyFd());
    other.release();
    ASSERT_TRUE(reply.has_value()) << "no answer while the other operation ran";
    const Json answer = parsed(reply);
    EXPECT_EQ(resultOf(answer), 0) << answer.dump();
    EXPECT_GE(waited.count(), 24000);
    EXPECT_EQ(linesEndingWith("past the time its caller may wait"), 1);
    EXPECT_EQ(questionAnswered, 0) << "the question was cut short too";
    const Json question = parsed(userB_->client.nextReply());
    EXPECT_EQ(resultOf(question), 1) << question.dump();
    EXPECT_TRUE(question.at("param").value("support", false)) << question.dump();
    // The user's requests run in order: after a read, the mode is as it was,
    // and the next change is written.
    EXPECT_NE(modeRead(11), 3);
    EXPECT_EQ(emu::fwsetup::optionValue(board(), "TESKFanMode"), before);
    const Json next = parsed(userA_->client.ask(fanModeSet(2)));
    EXPECT_EQ(resultOf(next), 1) << next.dump();
    EXPECT_EQ(modeRead(12), 3);
    EXPECT_EQ(countPrefix("request of client"), 0) << "a request was not run for another reason";
}

// Another process's firmware operation runs 36 s (as behind other users'
// curves). User A's fan mode read waits for it all that time and then runs
// its one tool call: A is charged that call, not the wait, so its next
// tool request fits its 45 s a minute. It was refused ("its lane is
// busy"): the 36 s wait was charged as A's tool time.
TEST_F(DaemonLaneBounds, AReadsWaitForOtherOperationsIsNotChargedToItsUser) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    {
        FirmwareOperationHeld other;
        ASSERT_TRUE(other.taken());
        const auto sent = Clock::now();
        userA_->client.send(fanModeRead(1));
        std::this_thread::sleep_until(sent + std::chrono::seconds(36));
    }
    const Json read = parsed(userA_->client.nextReply());
    EXPECT_EQ(resultOf(read), 1) << read.dump();
    const Json next = parsed(userA_->client.ask(fanModeRead(2)));
    EXPECT_EQ(resultOf(next), 1) << next.dump();
    EXPECT_EQ(countPrefix("request of client"), 0) << "a request was not run";
}

// Each user's two switch readings (on the user's own lane, as every request
// but a sensor reading that takes the lock) wait in turn for the board lock
// another process holds 28 s (the first gives up at the lock's 20 s, the
// second has it at 28 s), and each user's tool request queued behind them is taken then,
// past the lane's 25 s. User A's fan mode read runs and is answered: it was
// answered not run, though its late answer changes nothing. User B's fan
// mode change is still answered not run and never written: its client may
// have stopped waiting.
TEST_F(DaemonLaneBounds, AReadTakenPastTheLanesBoundRunsAndAChangeDoesNot) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    const auto modeBefore = emu::fwsetup::optionValue(board(), "TESKFanMode");
    ASSERT_TRUE(modeBefore.has_value());
    ASSERT_NE(modeBefore, 3) << "the change would write what is there";
    std::vector<std::unique_ptr<UserClient>> more;
    const auto another = [&](uid_t uid) -> RawClient& {
        more.push_back(std::make_unique<UserClient>(uid));
        EXPECT_EQ(more.back()->client.registerSelf(), 1);
        return more.back()->client;
    };
    RawClient& secondReadingA = another(kUserA);
    RawClient& secondReadingB = another(kUserB);
    RawClient& readA = another(kUserA);
    RawClient& changeB = another(kUserB);
    BoardLockHeld other;
    ASSERT_TRUE(other.taken());
    const auto held = Clock::now();
    // The readings first in each user's order: taken before the tool requests are sent.
    int transId = 0;
    for (RawClient* reading : {&userA_->client, &userB_->client, &secondReadingA, &secondReadingB}) {
        reading->send(R"({"msgtype":"request","param":{"func":"usbpower","method":"get","switchnr":0},"trans_id":)" +
                      std::to_string(++transId) + R"(,"type":"usbpower"})");
        ASSERT_TRUE(eventually([&] { return RawClient::waiting(reading->requestFd()) == 0; }))
            << "reading " << transId << " was not taken";
    }
    readA.send(fanModeRead(11));
    changeB.send(fanModeSet(12));
    std::this_thread::sleep_until(held + std::chrono::seconds(28));
    other.release();
    const Json read = parsed(readA.nextReply());
    EXPECT_EQ(resultOf(read), 1) << read.dump();
    EXPECT_EQ(read.value("trans_id", -1), 11);
    const Json change = parsed(changeB.nextReply());
    EXPECT_EQ(resultOf(change), 0) << change.dump();
    EXPECT_EQ(emu::fwsetup::optionValue(board(), "TESKFanMode"), modeBefore) << "the change was written";
    // Not run by the lane: its firmware operation's own bound never met it.
    EXPECT_EQ(linesEndingWith("past the time its caller may wait"), 0) << "the change was taken off the lane";
}

// A curve asked while the fan mode is not manual is several firmware
// writes: the mode, then the curve. Another process's operation asked
// while the first of them runs is let in only after the whole change: no
// tool call of the change runs after it. It was let in between the mode
// and the curve (two operations), where any other writer could change the
// mode under the curve, and a change bounded at its start could wait there
// for others' operations past its client's wait.
TEST_F(DaemonLaneBounds, ACurveAndTheModeItNeedsAreOneChangeToOtherWriters) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoUsers());
    ASSERT_NE(emu::fwsetup::optionValue(board(), "TESKFanMode"), 2) << "already manual: the curve alone is written";
    const std::string curve =
        R"({"msgtype":"request","param":{"func":"fancontrol","method":"set","mode":"manualByFanStep","fanId":0,)"
        R"("stepcount":4,"templist":[40,50,60,70],"fdrpmlist":[60,70,80,90]},"trans_id":1,"type":"fancontrol"})";
    emu::fwsetup::setToolDelay(board(), std::chrono::milliseconds(500));
    const int before = toolCalls();
    userA_->client.send(curve);
    ASSERT_TRUE(eventually([&] { return toolCalls() > before; })) << "the change's tool did not start";
    int letInAfter = 0;
    {
        FirmwareOperationHeld other;  // queued while the change's first call runs
        ASSERT_TRUE(other.taken());
        letInAfter = toolCalls() - before;
    }
    const Json reply = parsed(userA_->client.nextReply());
    EXPECT_EQ(resultOf(reply), 1) << reply.dump();
    EXPECT_EQ(emu::fwsetup::optionValue(board(), "TESKFanMode"), 2);
    EXPECT_GE(toolCalls() - before, 9) << "not the mode and a curve of 8 options";
    EXPECT_EQ(letInAfter, toolCalls() - before) << "another operation was let in inside the change";
}

// The board log at its default level (info), as a board runs it.
class DaemonCallCounts : public DaemonTest {
protected:
    int model() const override { return 16; }
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
        board().writeFile(kConfigFile,
                          "<?xml version=\"1.0\"?>\n<Config>\n<MinLogLevel>INFO</MinLogLevel>\n</Config>\n");
    }
    static std::string statusOf(int switchNr, int transId) {
        return R"({"msgtype":"request","param":{"func":"usbpower","method":"get","switchnr":)" +
               std::to_string(switchNr) + R"(},"trans_id":)" + std::to_string(transId) + R"(,"type":"usbpower"})";
    }
    // The calls told as held back by summary lines of `who` ("client PID",
    // "user UID").
    int summarised(const std::string& who) const {
        const std::regex summary(who + R"(: (\d+) calls beyond 40 in a second, their \d+ info lines not written: .*)");
        int n = 0;
        for (const std::string& m : messages()) {
            std::smatch match;
            if (std::regex_match(m, match, summary)) n += std::stoi(match[1]);
        }
        return n;
    }
};

// Two ways around a per-registration count, each 320 calls in quick
// succession: one process that disposes and registers again every 40
// calls, and one user with eight processes of 40 calls each. Neither starts
// a fresh second: at most 40 calls' lines are written for each second the
// calls took (on a loaded machine they take several), the rest are held
// back and told by the process's or the user's summary lines, every call
// accounted for.
TEST_F(DaemonCallCounts, NeitherRegisteringAgainNorMoreProcessesStartAFreshSecond) {
    struct Case {
        const char* name;
        int processes;
        bool registerAgain;
    };
    int switchNr = 0;
    std::string tooSlow;
    for (const Case& c : {Case{"registers again", 1, true}, Case{"many processes", 8, false}}) {
        SCOPED_TRACE(c.name);
        startDaemon();
        const uid_t uid = c.processes == 1 ? kUserA : kUserB;
        std::vector<std::unique_ptr<UserClient>> clients;
        for (int p = 0; p < c.processes; ++p) {
            clients.push_back(std::make_unique<UserClient>(uid));
            ASSERT_EQ(clients.back()->client.registerSelf(), 1);
        }
        constexpr int kCalls = 320;
        int answered = 0;
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            RawClient& client = clients[static_cast<size_t>(i / 40) % clients.size()]->client;
            if (c.registerAgain && i > 0 && i % 40 == 0) {
                client.send(protocol::dump(protocol::disposeMessage(static_cast<uint32_t>(i))));
                // Taken (and so handled) before the registration is posted.
                ASSERT_TRUE(eventually([&] { return RawClient::waiting(client.requestFd()) == 0; }));
                ASSERT_EQ(client.registerSelf(), 1);
            }
            answered += resultOf(parsed(client.ask(statusOf(switchNr, i)))) == 1;
        }
        const int seconds = secondsBegunSince(began);
        EXPECT_EQ(answered, kCalls);
        EXPECT_EQ(stopDaemon(), 0);
        const int written = linesEndingWith("[CHwIoAdapter] : GetUsbPowerStatusBySingle(switch=" +
                                            std::to_string(switchNr) + ")");
        int told = 0;
        for (const auto& cl : clients) told += summarised("client " + std::to_string(cl->process.pid()));
        told += summarised("user " + std::to_string(uid));
        EXPECT_EQ(written + told, kCalls);
        // A fresh second per registration or process would write them all.
        if (40 * seconds < kCalls)
            EXPECT_LE(written, 40 * seconds);
        else
            tooSlow += std::string(" ") + c.name + ": " + std::to_string(seconds) + " s";
        ++switchNr;
    }
    if (!tooSlow.empty()) GTEST_SKIP() << "the calls took too long here to tell a fresh second:" << tooSlow;
}

}  // namespace

// A read whose tool takes 3 s runs when the stop comes; meanwhile anyone
// posts that client's pid on the registration queue, again and again. The
// stop answers such a repeat only into an empty reply queue, as the loop
// does: its result-0 replies filled the queue and the read's own answer
// could not be posted (the client waited out its reply wait for nothing).
TEST_F(DaemonLaneBounds, RepeatedRegistrationsDuringAStopLeaveRoomForTheRunningCallsAnswer) {
    startDaemon();
    UserClient slow(kUserA);
    ASSERT_EQ(slow.client.registerSelf(), 1);
    ASSERT_TRUE(toolReadStarted(slow.client, 1, std::chrono::milliseconds(3000)))
        << "the read's tool did not start";
    daemon().signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(daemon().running()) << "the stop did not wait for the running tool";
    for (int i = 0; i < 20; ++i) slow.client.registerText(std::to_string(slow.process.pid()));
    EXPECT_EQ(daemon().wait(), 0);
    std::vector<Json> replies;
    while (RawClient::waiting(slow.client.replyFd()) > 0) replies.push_back(parsed(slow.client.nextReply()));
    const auto read =
        std::find_if(replies.begin(), replies.end(), [](const Json& r) { return r.value("trans_id", -1) == 1; });
    ASSERT_NE(read, replies.end()) << "the running read's answer was lost among " << replies.size() << " replies";
    EXPECT_EQ(resultOf(*read), 1) << read->dump();
}

// One user's 45 processes, registered, end at once. The line each ending
// writes counts as a call of the user: the first 40 in a second are
// written, the rest told by the user's summary line (each was written, so
// processes that register and end in a loop wrote a line each, unbounded).
TEST_F(DaemonCallCounts, ProcessesThatEndCountAsTheirUsersCalls) {
    startDaemon();
    constexpr int kProcesses = 45;
    std::vector<std::unique_ptr<LiveProcess>> processes;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kProcesses; ++i) {
        processes.push_back(std::make_unique<LiveProcess>(kUserA));
        // A small reply queue: the test's queue room holds them all.
        clients.push_back(std::make_unique<RawClient>(processes.back()->pid(), 0600, 0600, true, true, 128));
        ASSERT_EQ(::fchown(clients.back()->requestFd(), kUserA, kUserA), 0);
        ASSERT_EQ(::fchown(clients.back()->replyFd(), kUserA, kUserA), 0);
        ASSERT_EQ(clients.back()->registerSelf(), 1);
    }
    const auto began = std::chrono::steady_clock::now();
    for (auto& p : processes) p->end();
    const std::string ended = "client process ";
    const std::string user = "user " + std::to_string(kUserA);
    // Written or held, every ending is seen to before the stop.
    ASSERT_TRUE(eventually([&] { return countPrefix(ended) >= 40; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int seconds = secondsBegunSince(began);
    daemon().signal(SIGTERM);
    EXPECT_EQ(daemon().wait(), 0);
    const int written = countPrefix(ended);
    EXPECT_EQ(written + summarised(user), kProcesses) << written << " written";
    // Beside other tests the endings may be seen over more than a second,
    // each second rightly writing its 40.
    if (40 * seconds >= kProcesses)
        GTEST_SKIP() << "the endings took " << seconds << " s here: too long to tell them held back";
    EXPECT_LE(written, 40 * seconds);
}
