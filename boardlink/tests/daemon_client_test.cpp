// libboardlink against the real boardlinkd: the exported functions in client
// processes of their own, and the client core in the test process where a
// test must stop the daemon or signal the caller mid-call.
#include <pthread.h>

#include <atomic>
#include <cstring>

#include "board_workdir.h"
#include "client_process.h"
#include "daemon_support.h"
#include "pipe_client.h"

namespace {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;

class DaemonClient : public DaemonTest {
protected:
    void TearDown() override {
        TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(0));
        DaemonTest::TearDown();
    }
    // Tones of the PC speaker: each programs its timer once.
    int speakerSounds() const {
        int n = 0;
        for (const auto& e : board().events()) n += e == "outb 0x43 0xb6";
        return n;
    }
    int requestsRead() const { return countPrefix("Received message from client "); }
};

TEST_F(DaemonClient, ExportsThroughTheDaemon) {
    startDaemon();
    ClientProcess client({"create", "ready", "beep:2000:100", "beep:2000:40000", "str:1:0", "str:1:9", "str:0:16",
                          "str:8:16", "dispose"});
    const std::vector<std::string> expected = {
        "create=1",
        "ready=1 flag=1",
        "beep=1",
        "beep=-1",  // above 30 s: refused, never sounded
        "str=-4 length=9 bytes=aa",
        "str=1 length=9 bytes=427269766" "16e746100aa",  // "Brivanta", its zero, the buffer as it was
        "str=-1 length=16 bytes=aa",                      // ids 0 and 8: nothing sent
        "str=-1 length=16 bytes=aa",
        "dispose",
    };
    std::vector<std::string> got = client.lines();
    for (auto& l : got) l = l.substr(0, l.find(" took="));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(client.wait(), 0);
    EXPECT_EQ(speakerSounds(), 1);
    EXPECT_EQ(requestsRead(), 5);  // two beeps, two strings, the dispose message
}

class SilentBoardClient : public DaemonClient {
protected:
    int model() const override { return kSilentModel; }
};

TEST_F(SilentBoardClient, BeepWithoutBuzzer) {
    startDaemon();
    ClientProcess client({"create", "ready", "beep:2000:100"});
    EXPECT_EQ(client.line(), "create=1");
    EXPECT_EQ(client.line(), "ready=1 flag=1");
    EXPECT_EQ(client.line().substr(0, 7), "beep=-2");
}

// Registration is open to every user; each client's queues count against
// its user's queue limit, so with four clients of one user alive a fifth
// cannot make its queues and says so.
TEST_F(DaemonClient, QueueLimitOfAnotherUser) {
    // A user no other test (nor this test in another test run) runs as:
    // the queue limit counts every queue of the user on the machine, so a
    // desktop test's panelapp as nobody would take some of the room.
    const uid_t kLoneUser = userOfThisProcess(1);
    openBoardToOtherUsers();
    startDaemon();
    std::vector<std::unique_ptr<ClientProcess>> clients;
    // Room for nine and a half queues (as the usual 800 KiB are for queues
    // of 8192-byte messages).
    const long limit = defaultQueueCost() * 19 / 2;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        clients.push_back(std::make_unique<ClientProcess>(
            std::vector<std::string>{"create", "ready", "wait", "dispose"}, kLoneUser, limit));
        ASSERT_EQ(clients.back()->line(), "create=1");
        EXPECT_EQ(clients.back()->line(), i < 4 ? "ready=1 flag=1" : "ready=-65534 flag=0");
        EXPECT_EQ(clients.back()->line(), "waiting");
    }
    for (auto& c : clients) {
        c->closeInput();
        EXPECT_EQ(c->line(), "dispose");
        EXPECT_EQ(c->wait(), 0);
    }
    EXPECT_TRUE(eventually([&] { return count("Close qid_c2s queue successfully.") == 4; }));
}

// What a signal handler does to a waiting call: nothing is lost.
std::atomic<int> g_signals{0};
void countSignal(int) { ++g_signals; }

class InProcessClient : public DaemonClient {
protected:
    void SetUp() override {
        DaemonClient::SetUp();
        board().mkdirs("/var/log/brivanta");
        work_ = std::make_unique<WorkInBoard>(board().root());
    }
    void TearDown() override {
        client_.reset();
        work_.reset();
        DaemonClient::TearDown();
    }
    TeskPipeClient& client() {
        if (!client_) client_ = std::make_unique<TeskPipeClient>();
        return *client_;
    }
    bool registerClient() {
        bool ready = false;
        return client().IsBridgeServiceReady(&ready) == 1 && ready;
    }
    std::string ownRequestQueue() const { return queueName(protocol::requestQueueName(::getpid())); }
    std::string ownReplyQueue() const { return queueName(protocol::replyQueueName(::getpid())); }
    long waitingOn(const std::string& name) const {
        int q = ::mq_open(name.c_str(), O_RDONLY | O_NONBLOCK);
        long n = RawClient::waiting(q);
        if (q >= 0) ::mq_close(q);
        return n;
    }
    void post(const std::string& name, const std::string& text) const {
        int q = ::mq_open(name.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(q, 0);
        ASSERT_EQ(::mq_send(q, text.data(), text.size(), 0), 0);
        ::mq_close(q);
    }

    std::unique_ptr<WorkInBoard> work_;
    std::unique_ptr<TeskPipeClient> client_;
};

// While the daemon is held, replies that are not the call's own arrive and
// the calling thread is interrupted by signals; the call still gets its own
// reply.
TEST_F(InProcessClient, StaleRepliesAndSignalsDuringTheWait) {
    startDaemon();
    ASSERT_TRUE(registerClient());
    struct sigaction action {}, previous{};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // the wait returns EINTR
    ::sigaction(SIGUSR1, &action, &previous);

    daemon().signal(SIGSTOP);
    char text[32];
    std::memset(text, 0xaa, sizeof text);
    unsigned int length = sizeof text;
    std::atomic<int> result{-100};
    std::thread caller([&] { result = client().HwmBoardStrGetData(2, text, &length); });
    ASSERT_TRUE(eventually([&] { return waitingOn(ownRequestQueue()) == 1; }));
    post(ownReplyQueue(), protocol::dump(protocol::registrationReply(1)));
    post(ownReplyQueue(), R"({"msgtype":"response","param":{"length":4,"result":1,"type":"name","value":"evil"},"trans_id":12345,"type":"boardstr"})");
    const int before = g_signals.load();
    for (int i = 0; i < 3; ++i) {
        ::pthread_kill(caller.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(eventually([&] { return waitingOn(ownReplyQueue()) == 0; }));  // both read and skipped
    daemon().signal(SIGCONT);
    caller.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(g_signals.load() - before, 3);
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(std::string(text, 9), std::string("KBS-03A\0\xaa", 9));
    EXPECT_EQ(length, 8u);
}

// A call made before registration gets no answer in time and fails; its
// request is taken back, so the later registration does not run it.
TEST_F(InProcessClient, TimedOutRequestNeverRunsLater) {
    startDaemon();
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(200));
    EXPECT_EQ(client().Beep(2000, 100), 0);
    EXPECT_EQ(waitingOn(ownRequestQueue()), 0);
    ASSERT_TRUE(registerClient());
    char text[32];
    unsigned int length = sizeof text;
    EXPECT_EQ(client().HwmBoardStrGetData(1, text, &length), 1);  // read after anything waiting
    EXPECT_EQ(speakerSounds(), 0);
    EXPECT_EQ(requestsRead(), 1);
}

// The daemon restarted: the client must register again, and does.
TEST_F(InProcessClient, RegistersAgainAfterARestart) {
    startDaemon();
    ASSERT_TRUE(registerClient());
    EXPECT_EQ(stopDaemon(), 0);
    startDaemon();
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(200));
    EXPECT_EQ(client().Beep(2000, 10), 0);
    ASSERT_TRUE(registerClient());
    EXPECT_EQ(client().Beep(2000, 10), 1);
    EXPECT_EQ(speakerSounds(), 1);
}

}  // namespace

// A daemon that ends without answering (a request posted just as it
// stopped, after it answered what waited): the call fails as soon as the
// daemon's registration queue is gone or made anew, long before its reply
// wait, and its request is taken back. The test plays the daemon.
TEST_F(InProcessClient, DaemonEndingUnansweredEndsTheWait) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* name;
        bool registration;  // else a request of a registered client
        bool startsAgain;   // a new registration queue in its place
    };
    const Case cases[] = {
        {"request, daemon stopped", false, false},
        {"request, daemon started anew", false, true},
        {"registration, daemon stopped", true, false},
    };
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::seconds(60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int standIn = makeQueue(registrationQueue(), {});
        ASSERT_GE(standIn, 0);
        auto takePid = [&] {
            std::string pid;
            EXPECT_TRUE(eventually([&] {
                char buffer[kRawMessageSize + 1];
                ssize_t n = ::mq_receive(standIn, buffer, kRawMessageSize, nullptr);
                if (n > 0) pid.assign(buffer, static_cast<size_t>(n));
                return n > 0;
            }));
            return pid;
        };
        if (!c.registration) {
            std::thread registering([&] { EXPECT_TRUE(registerClient()); });
            EXPECT_EQ(takePid(), std::to_string(::getpid()));
            post(ownReplyQueue(), protocol::dump(protocol::registrationReply(1)));
            registering.join();
        }

        std::atomic<int> result{-100};
        Clock::duration took{};
        std::thread caller([&] {
            const auto start = Clock::now();
            bool ready = false;
            result = c.registration ? client().IsBridgeServiceReady(&ready) : client().Beep(2000, 10);
            took = Clock::now() - start;
        });
        if (c.registration)
            EXPECT_EQ(takePid(), std::to_string(::getpid()));
        else
            EXPECT_TRUE(eventually([&] { return waitingOn(ownRequestQueue()) == 1; }));
        ::mq_close(standIn);
        ::mq_unlink(registrationQueue().c_str());
        if (c.startsAgain) {
            standIn = makeQueue(registrationQueue(), {});
            ::mq_close(standIn);
        }
        caller.join();
        EXPECT_EQ(result.load(), 0);
        EXPECT_LT(took, kPatience);  // the reply wait is 60 s
        EXPECT_EQ(waitingOn(ownRequestQueue()), 0);
        ::mq_unlink(registrationQueue().c_str());
    }
}
