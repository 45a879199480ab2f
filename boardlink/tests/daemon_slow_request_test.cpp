// Tones and USB refreshes wait out a time the client names, and requests
// that run outside tools wait on those: boardlinkd runs them off its loop,
// one at a time per kind, with a budget per user. A client holding the
// buzzer or a tool never holds another client's call, registration or
// clean-up, and no user keeps the buzzer for good.
#include <algorithm>
#include <memory>

#include "client_process.h"
#include "control_daemon.h"
#include "daemon_support.h"

namespace {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;
using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 61005;

class DaemonSlowRequests : public DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
    }
    // Tones whose timer was programmed, and tones switched on (the speaker
    // gate opened after the timer settled: the tone's set-up is over and
    // the board lock free again).
    int speakerEvents(const std::string& event) const {
        int n = 0;
        for (const auto& e : board().events()) n += e.rfind(event, 0) == 0;
        return n;
    }
};

// While one user sounds 30 s tones back to back (and a second process of
// the same user keeps asking for more), another client registers and reads
// a temperature every 100 ms: each answered at once, not after the tone.
TEST_F(DaemonSlowRequests, ToneHolderDelaysNoOtherClient) {
    board().setVirtualSleep(false);  // the tone takes its real time
    startDaemon();
    RawClient reader;
    ASSERT_EQ(reader.registerSelf(), 1);
    const std::string tones = "beep:2000:30000";
    ClientProcess holder({"create", "ready", tones, tones, tones}, kNobody);
    ASSERT_EQ(holder.line(), "create=1");
    ASSERT_EQ(holder.line(), "ready=1 flag=1");
    ASSERT_TRUE(eventually([&] { return speakerEvents("outb 0x61") >= 1; })) << "the tone did not start";
    // The same user's second process: its tones neither wait behind the one
    // sounding for good nor sound (the user's time is spent): result 0 at once.
    ClientProcess asker({"create", "ready", tones, tones, tones, "dispose"}, kNobody);
    EXPECT_EQ(asker.line(), "create=1");
    EXPECT_EQ(asker.line(), "ready=1 flag=1");

    // Far below the tone's 30 s, far above what a machine five times slower
    // than a quiet one takes (a few milliseconds there).
    const auto bound = std::chrono::seconds(3);
    int registrations = 0;
    int reads = 0;
    for (int turn = 0; turn < 20; ++turn) {
        SCOPED_TRACE(turn);
        LiveProcess newcomer;
        RawClient fresh(newcomer.pid());
        auto start = Clock::now();
        EXPECT_EQ(fresh.registerSelf(), 1);
        EXPECT_LT(Clock::now() - start, bound);
        ++registrations;

        start = Clock::now();
        Json reply = protocol::parse(reader.ask(temperatureRequest(turn)));
        EXPECT_LT(Clock::now() - start, bound);
        EXPECT_EQ(reply.at("param").at("result"), 1) << reply.dump();
        EXPECT_EQ(reply.at("trans_id"), turn);
        reads += reply.at("param").at("result") == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(registrations, 20);
    EXPECT_EQ(reads, 20);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(asker.line().substr(0, 7), "beep=0 ");
    EXPECT_EQ(asker.line(), "dispose");
    EXPECT_EQ(speakerEvents("outb 0x43 0xb6"), 1);  // the holder's first tone, nothing more
    EXPECT_TRUE(daemon().running());
}

// Each user has a budget of tone time per minute: a user whose tones used
// it up gets result 0 (its tone unheard), another user's tone still sounds.
TEST_F(DaemonSlowRequests, ToneTimePerUserIsBounded) {
    startDaemon();  // tones on the board's clock: none is waited out
    const std::string tone = "beep:2000:10000";
    // 45 s a minute: four 10 s tones fit, a fifth does not, a 1 ms one still does.
    ClientProcess spender({"create", "ready", tone, tone, tone, tone, tone, "beep:2000:1", "dispose"}, kNobody);
    std::vector<std::string> results;
    for (const std::string& l : spender.lines()) results.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(results, (std::vector<std::string>{"create=1", "ready=1", "beep=1", "beep=1", "beep=1", "beep=1",
                                                 "beep=0", "beep=1", "dispose"}));
    EXPECT_EQ(speakerEvents("outb 0x43 0xb6"), 5);
    ClientProcess other({"create", "ready", tone, "dispose"}, kOtherUser);
    results.clear();
    for (const std::string& l : other.lines()) results.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(results, (std::vector<std::string>{"create=1", "ready=1", "beep=1", "dispose"}));
    EXPECT_EQ(speakerEvents("outb 0x43 0xb6"), 6);
}

// A watchdog start with the service runs systemctl and sender, which waits
// about 10 s for boardctld's queue (boardctld is not running, as after a
// crash), and holds no board lock meanwhile. Another user's temperature
// reads are answered at once all along (they waited 9.75 s behind the start
// on one board worker) and another user's fan mode change runs beside it.
// The start's user has one request running and one waiting at most (each
// counts its bound, 10 s): its third is told result 0 at once, without
// running; a client that ends while its request waits has it dropped, and
// its place goes to the next.
class DaemonToolRequests : public DaemonSlowRequests {
protected:
    int model() const override { return 16; }  // the embedded controller's watchdog, fans
    void SetUp() override {
        DaemonSlowRequests::SetUp();
        installControlHandOff(board());
        ::mq_unlink(controlQueue().c_str());
    }
    static std::string fanModeSet(int transId) {
        return R"({"msgtype":"request","param":{"func":"fanmodenum","method":"set","mode":3},"trans_id":)" +
               std::to_string(transId) + R"(,"type":"fancontrol"})";
    }
    // The reply's result (null when it has none, as the error reply).
    static Json resultOf(const std::string& reply) {
        const Json r = protocol::parse(reply);
        return r.contains("param") ? r.at("param").value("result", Json()) : Json();
    }
};

TEST_F(DaemonToolRequests, AToolJobHoldsOnlyItsOwnUserAndWhatWaitsIsBounded) {
    board().setVirtualSleep(false);  // sender's wait for the queue takes its real time
    startDaemon();
    constexpr uid_t kStarter = 61001;
    std::vector<std::unique_ptr<UserClient>> starter;
    for (int i = 0; i < 3; ++i) {
        starter.push_back(std::make_unique<UserClient>(kStarter));
        ASSERT_EQ(starter.back()->client.registerSelf(), 1);
    }
    UserClient changer(61002);
    ASSERT_EQ(changer.client.registerSelf(), 1);
    UserClient reader(61003);
    ASSERT_EQ(reader.client.registerSelf(), 1);
    auto start = [](int transId) {
        return R"({"msgtype":"request","param":{"func":"wdtstart","method":"set","service":true,)"
               R"("delay":10,"clear":5,"reset":60},"trans_id":)" +
               std::to_string(transId) + R"(,"type":"wdt"})";
    };
    auto taken = [](UserClient& c) {
        return eventually([&] { return RawClient::waiting(c.client.requestFd()) == 0; });
    };
    const auto sent = Clock::now();
    starter[0]->client.send(start(7));
    ASSERT_TRUE(taken(*starter[0]));
    starter[1]->client.send(start(8));
    ASSERT_TRUE(taken(*starter[1]));
    const auto bound = std::chrono::seconds(3);  // a guard: the goal is the benchmark's
    auto asked = Clock::now();
    const std::string refused = starter[2]->client.ask(fanModeSet(103));
    EXPECT_LT(Clock::now() - asked, bound);
    EXPECT_EQ(resultOf(refused), 0) << refused;
    EXPECT_EQ(protocol::parse(refused).at("trans_id"), 103);
    // The waiting start's client ends: its start never runs, and its place
    // is free for the next.
    starter[1]->process.end();
    ASSERT_TRUE(eventually([&] {
        return count("client process " + std::to_string(starter[1]->process.pid()) +
                     " ended, its queues are removed") == 1;
    }));
    starter[2]->client.send(fanModeSet(104));  // taken: it runs after the start

    RawClient& first = starter[0]->client;
    const std::string changed = changer.client.ask(fanModeSet(200));
    EXPECT_EQ(resultOf(changed), 1) << changed;
    EXPECT_EQ(RawClient::waiting(first.replyFd()), 0) << "the change was answered only after the start";
    int reads = 0;
    while (RawClient::waiting(first.replyFd()) == 0 && Clock::now() - sent < std::chrono::seconds(60)) {
        SCOPED_TRACE(reads);
        asked = Clock::now();
        const std::string reply = reader.client.ask(temperatureRequest(reads));
        EXPECT_LT(Clock::now() - asked, bound);
        EXPECT_EQ(resultOf(reply), 1) << reply;
        EXPECT_EQ(protocol::parse(reply).at("trans_id"), reads);
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The reads went on while sender waited (about 10 s).
    EXPECT_GE(reads, 5);
    const std::string started = first.nextReply().value_or("");
    EXPECT_EQ(resultOf(started), 0) << "nobody took WDT_START: " << started;
    EXPECT_EQ(protocol::parse(started).at("trans_id"), 7);
    const std::string late = starter[2]->client.nextReply().value_or("");
    EXPECT_EQ(resultOf(late), 1) << late;
    EXPECT_EQ(protocol::parse(late).at("trans_id"), 104);
    EXPECT_TRUE(daemon().running());
    std::vector<std::string> words;
    for (const auto& call : board().toolCalls())
        if (call.size() == 2 && call[0] == kSenderPath) words.push_back(call[1]);
    // The first start, and the two changes (the second start never ran).
    EXPECT_EQ(std::count(words.begin(), words.end(), "WDT_START"), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), "FANSETTING_UPDATE"), 2);
}

}  // namespace
