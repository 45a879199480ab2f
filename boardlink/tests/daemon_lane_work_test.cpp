// boardlinkd as other clients and the board log meet it: a USB refresh run
// off the loop leaves alone what others switched meanwhile, a stop ends the
// running tone or refresh at once and answers everyone, the loop never runs
// without what brings the lanes' answers back, a client calling in a loop
// has its lines summarised and every client's first error of a kind is
// written, and a fan the model does not list is no fan.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstddef>
#include <future>
#include <regex>
#include <sstream>

#include "boardmgr/hw_io_manager.h"
#include "daemon_support.h"
#include "emu/usb_power.h"

namespace {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;

constexpr uid_t kOtherUser = 61005;

Json askJson(RawClient& client, const std::string& text) {
    const std::string reply = client.ask(text);
    return reply.empty() ? Json() : protocol::parse(reply);
}

std::string usbRequest(const std::string& param, int transId) {
    return R"({"msgtype":"request","param":{"func":"usbpower",)" + param + R"(},"trans_id":)" +
           std::to_string(transId) + R"(,"type":"usbpower"})";
}

// KBE-16A: embedded-controller switches 0..3 under software control.
class DaemonUsbRefresh : public DaemonTest {
protected:
    int model() const override { return 16; }
    void SetUp() override {
        DaemonTest::SetUp();
        board().setVirtualSleep(false);  // the refresh waits its real interval
        for (int nr = 0; nr < 4; ++nr) board().writeFile(usbSwitchFile(nr), "1\n");
    }
};

// Client A refreshes switch 0 for 3 s; meanwhile client B (another user)
// switches switch 1 off and is told so. When A's refresh ends, switch 0 is
// on again and switch 1 stays off: nobody asked for it to come back.
TEST_F(DaemonUsbRefresh, RefreshLeavesAnotherClientsSwitchAsItWas) {
    startDaemon();
    RawClient a;
    ASSERT_EQ(a.registerSelf(), 1);
    UserClient b(kOtherUser);
    ASSERT_EQ(b.client.registerSelf(), 1);

    a.send(usbRequest(R"("method":"refresh","switchbyte":1,"interval":3000)", 1));
    ASSERT_TRUE(eventually([&] { return usbSwitches(board()) == 0b1110; })) << "the refresh did not start";
    EXPECT_EQ(resultOf(askJson(b.client, usbRequest(R"("enable":false,"method":"set","switchnr":1)", 2))), 1);
    const Json group = askJson(b.client, usbRequest(R"("group":"group","method":"get")", 3));
    ASSERT_EQ(RawClient::waiting(a.replyFd()), 0) << "the refresh ended before the other client acted";
    EXPECT_EQ(group.at("param").at("switchbyte"), 0b1100);

    const Json refreshed = protocol::parse(a.nextReply().value_or("null"));
    EXPECT_EQ(resultOf(refreshed), 1) << refreshed.dump();
    EXPECT_EQ(usbSwitches(board()), 0b1101u);
}

// Another process (here the test itself, through its own board manager)
// refreshes switch 1 while the daemon's refresh of switch 0 waits, and
// ends after it. Neither undoes the other: switch 1 stays off until its own
// refresh ends, and switch 0 is not switched off again by it.
TEST_F(DaemonUsbRefresh, OverlappingRefreshesOfOtherSwitchesKeepEachOthersSwitches) {
    startDaemon();
    RawClient a;
    ASSERT_EQ(a.registerSelf(), 1);
    TeskCHwIoManager manager;  // made first: it identifies the board
    a.send(usbRequest(R"("method":"refresh","switchbyte":1,"interval":3000)", 1));
    ASSERT_TRUE(eventually([&] { return usbSwitches(board()) == 0b1110; })) << "the refresh did not start";

    auto other = std::async(std::launch::async, [&] { return manager.RefreshUsbPowerByGroup(0b0010, 5000); });
    ASSERT_TRUE(eventually([&] { return usbSwitches(board()) == 0b1100; })) << "the second refresh did not start";

    const Json refreshed = protocol::parse(a.nextReply().value_or("null"));
    EXPECT_EQ(resultOf(refreshed), 1) << refreshed.dump();
    ASSERT_NE(other.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the second refresh ended before the first";
    EXPECT_EQ(usbSwitches(board()), 0b1101u);  // switch 1 still in its own refresh
    EXPECT_EQ(other.get(), 1);
    EXPECT_EQ(usbSwitches(board()), 0b1111u);
}

// A stop while switch 0 is in a 10 s refresh: the refresh ends at once,
// switch 0 is on again, and its client is told the daemon stops.
TEST_F(DaemonUsbRefresh, StopEndsTheRunningRefreshWithItsSwitchesOn) {
    startDaemon();
    RawClient a;
    ASSERT_EQ(a.registerSelf(), 1);
    a.send(usbRequest(R"("method":"refresh","switchbyte":1,"interval":10000)", 1));
    ASSERT_TRUE(eventually([&] { return usbSwitches(board()) == 0b1110; })) << "the refresh did not start";
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(stopDaemon(), 0);
    // Far above what the stop takes, far below the refresh's 10 s.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(5));
    EXPECT_EQ(usbSwitches(board()), 0b1111u);
    EXPECT_EQ(a.nextReply(), R"({"exception":"boardlinkd is stopping","msgtype":"response","result":0,"trans_id":1})");
}

// The board log at its default level (info), as a board runs it.
class DaemonLogLines : public DaemonTest {
protected:
    int model() const override { return 16; }
    void SetUp() override {
        DaemonTest::SetUp();
        board().writeFile(kConfigFile,
                          "<?xml version=\"1.0\"?>\n<Config>\n<MinLogLevel>INFO</MinLogLevel>\n</Config>\n");
    }
    static std::string statusOf(int switchNr, int transId) {
        return usbRequest(R"("method":"get","switchnr":)" + std::to_string(switchNr), transId);
    }
};

// A client calling in a loop has its per-call lines written for a few
// dozen calls a second; the rest are told by one line a second with the
// count per kind. Another client calling at an ordinary pace meanwhile has
// every line of its own written.
TEST_F(DaemonLogLines, AFloodingClientsLinesAreSummarised) {
    startDaemon();
    RawClient flooder;
    ASSERT_EQ(flooder.registerSelf(), 1);
    UserClient ordinary(kOtherUser);
    ASSERT_EQ(ordinary.client.registerSelf(), 1);
    constexpr int kCalls = 300;
    int answered = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) answered += resultOf(askJson(flooder, statusOf(1, i))) == 1;
    const int seconds = secondsBegunSince(began);
    EXPECT_EQ(answered, kCalls);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(resultOf(askJson(ordinary.client, statusOf(2, i))), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_EQ(stopDaemon(), 0);  // the log is written out as it exits

    // Two adapter lines per call (before and after the read).
    const int written = linesEndingWith("[CHwIoAdapter] : GetUsbPowerStatusBySingle(switch=1)");
    EXPECT_EQ(linesEndingWith("[CHwIoAdapter] : GetUsbPowerStatusBySingle(switch=1, enable)"), written);
    EXPECT_EQ(linesEndingWith("[CHwIoAdapter] : GetUsbPowerStatusBySingle(switch=2)"), 10);
    EXPECT_GT(written, 0);
    // At most 40 a second of the flood (beside other tests it takes several).
    if (40 * seconds >= kCalls)
        GTEST_SKIP() << "the flood took " << seconds << " s here: too slow for its lines to be held back";
    EXPECT_LE(written, 40 * seconds);
    const std::regex summary("client " + std::to_string(flooder.pid()) +
                             R"(: (\d+) calls beyond (\d+) in a second, their (\d+) info lines not written: usbpower get (\d+))");
    int summarised = 0;
    int summaries = 0;
    for (const std::string& m : messages()) {
        std::smatch match;
        if (!std::regex_match(m, match, summary)) continue;
        ++summaries;
        EXPECT_EQ(match[1], match[4]) << m;
        EXPECT_EQ(std::stoi(match[2]), 40) << m;
        EXPECT_GE(std::stoi(match[3]), 2 * std::stoi(match[1])) << m;  // the adapter's two and libboardio's
        summarised += std::stoi(match[1]);
    }
    EXPECT_GE(summaries, 1);
    EXPECT_EQ(written + summarised, kCalls);
    EXPECT_EQ(countPrefix("client " + std::to_string(ordinary.process.pid()) + ":"), 0);
}

// A client's errors are limited to a few lines per interval, but its first
// error of each kind is still written once its allowance is spent.
TEST_F(DaemonLogLines, FirstErrorOfEachKindIsWritten) {
    startDaemon();
    RawClient client;
    ASSERT_EQ(client.registerSelf(), 1);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(askJson(client, "not json").value("result", -100), 0);
    EXPECT_EQ(askJson(client, usbRequest(R"("method":"get","switchnr":"one")", 7)).value("result", -100), 0);
    EXPECT_EQ(stopDaemon(), 0);
    EXPECT_EQ(countPrefix("parse json error: [json.exception.parse_error"), 8);
    EXPECT_EQ(countPrefix("parse json error: [json.exception.type_error"), 1);
}

class DaemonFans : public DaemonTest {
protected:
    int model() const override { return 16; }
};

// Model 16 lists fans 2 and 1; an input that libboardio would read for
// another fan number is still no fan of this board.
TEST_F(DaemonFans, AFanTheModelDoesNotListIsRefused) {
    startDaemon();
    RawClient client;
    ASSERT_EQ(client.registerSelf(), 1);
    struct Case {
        const char* type;
        int result;
    };
    int transId = 0;
    for (const Case& c : {Case{"sys", 1}, Case{"cpu", 1}, Case{"sys2", -2}, Case{"sys3", -2}}) {
        SCOPED_TRACE(c.type);
        const Json reply = askJson(client, R"({"msgtype":"request","param":{"func":"fanspeed","method":"get","type":")" +
                                               std::string(c.type) + R"("},"trans_id":)" + std::to_string(++transId) +
                                               R"(,"type":"boardinfo"})");
        EXPECT_EQ(resultOf(reply), c.result) << reply.dump();
        EXPECT_EQ(reply.at("param").contains("value"), c.result == 1) << reply.dump();
    }
}

// KBS-03A, its PC speaker sounding tones in real time.
class DaemonStop : public DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        board().setVirtualSleep(false);
    }
    // The speaker gate as last written (port 0x61, bits 0 and 1), -1 before.
    int speakerGate() const {
        int gate = -1;
        for (const auto& e : board().events())
            if (e.rfind("outb 0x61 ", 0) == 0) gate = static_cast<int>(std::stoul(e.substr(10), nullptr, 16) & 3u);
        return gate;
    }
    static std::string tone(unsigned ms, int transId) {
        return R"({"msgtype":"request","param":{"duration":)" + std::to_string(ms) +
               R"(,"freq":2000,"func":"beep","method":"set"},"trans_id":)" + std::to_string(transId) +
               R"(,"type":"beep"})";
    }
    static std::string stopping(int transId) {
        return R"({"exception":"boardlinkd is stopping","msgtype":"response","result":0,"trans_id":)" +
               std::to_string(transId) + "}";
    }
};

// SIGTERM 1 s into a 30 s tone: the tone ends at once (the speaker
// silenced) and is answered, another user's tone waiting behind it and a
// request queued behind the tone get "boardlinkd is stopping", and the
// daemon is gone long before the tone would have ended.
TEST_F(DaemonStop, StopEndsTheRunningToneAndAnswersEveryoneAtOnce) {
    startDaemon();
    RawClient a;
    ASSERT_EQ(a.registerSelf(), 1);
    UserClient b(kOtherUser);
    ASSERT_EQ(b.client.registerSelf(), 1);

    a.send(tone(30000, 1));
    ASSERT_TRUE(eventually([&] { return speakerGate() == 3; })) << "the tone did not start";
    b.client.send(tone(1000, 2));
    ASSERT_TRUE(eventually([&] { return RawClient::waiting(b.client.requestFd()) == 0; }));  // taken, waiting
    a.send(R"({"msgtype":"request","param":{"func":"temperature","method":"get","type":"cpu"},"trans_id":3,)"
           R"("type":"boardinfo"})");  // not read: the tone holds a's queue
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(speakerGate(), 3);

    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(stopDaemon(), 0);
    // Far above what the stop takes, far below the 29 s left of the tone.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10));
    EXPECT_EQ(speakerGate(), 0);
    EXPECT_EQ(b.client.nextReply(), stopping(2));
    std::vector<std::string> replies;
    for (int i = 0; i < 2; ++i) replies.push_back(a.nextReply().value_or(""));
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, (std::vector<std::string>{stopping(1), stopping(3)}));
}

// The daemon started with eventfd refused to it (too many open files), the
// way a process near its descriptor limit meets it.
pid_t startWithoutEventFds(const std::string& stderrFile) {
    return emu::testing::startDaemonChild(BOARDLINKD, stderrFile, [] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_eventfd2, 1, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_eventfd, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EMFILE),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
               ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    });
}

class DaemonWake : public DaemonTest {};

// Without the descriptor that brings the lanes' answers back, a tone's
// answer would never come and its client would wait for good: the start
// fails with a clear error (status 0, as every failed start; the unit
// starts it again), and no registration queue is left to wait on.
TEST_F(DaemonWake, StartFailsWithoutItsWakeDescriptor) {
    const pid_t pid = startWithoutEventFds(board().stateDir() + "/boardlinkd.stderr");
    ASSERT_GT(pid, 0);
    std::optional<int> status;
    const bool ended = eventually([&] {
        int st = 0;
        if (::waitpid(pid, &st, WNOHANG) != pid) return false;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
    });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(ended) << "boardlinkd ran on without its wake descriptor";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count("fail to create wake descriptor, errno " + std::to_string(EMFILE)), 1);
    EXPECT_EQ(count("enter onStart"), 0);
    EXPECT_FALSE(queueExists(registrationQueue()));
}

}  // namespace
