// Tones and USB refreshes wait out a time the client names: boardlinkd runs
// them off its loop, one at a time, with a budget per user. A client
// holding the buzzer never holds another client's call, registration or
// clean-up, and no user keeps the buzzer for good.
#include "client_process.h"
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
    static std::string temperatureRequest(int transId) {
        return R"({"msgtype":"request","param":{"func":"temperature","method":"get","type":"cpu"},"trans_id":)" +
               std::to_string(transId) + R"(,"type":"boardinfo"})";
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

}  // namespace
