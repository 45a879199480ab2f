// boardlinkd against hostile local users: queues squatted before a client
// makes them, registrations posted for someone else's pid, floods of
// registrations, clients killed mid-call, and a daemon restart. Attackers
// and victims are client processes started through setpriv; every test
// ends with a well-behaved client still served.
#include "board_workdir.h"
#include "client_process.h"
#include "daemon_support.h"
#include "emu/usb_power.h"
#include "pipe_client.h"

namespace {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;

constexpr uid_t kNobody = 65534;
// Users of these tests alone: each user's queues share one quota.
constexpr uid_t kVictim = 61002;
constexpr uid_t kAttacker = 61003;
// Its room is measured out: a user of this process alone.
const uid_t kQuotaUser = userOfThisProcess(0);

class DaemonAttacks : public DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
    }
    void TearDown() override {
        TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(0));
        DaemonTest::TearDown();
    }
    static std::string replyQueueOf(pid_t pid) { return queueName(protocol::replyQueueName(pid)); }
    static std::string requestQueueOf(pid_t pid) { return queueName(protocol::requestQueueName(pid)); }
    int speakerSounds() const {
        int n = 0;
        for (const auto& e : board().events()) n += e == "outb 0x43 0xb6";
        return n;
    }
    int requestsReadFrom(pid_t pid) const {
        return countPrefix("Received message from client " + std::to_string(pid) + ":");
    }
    // A client of another user registers and is served.
    void expectWellBehavedClientServed() {
        ClientProcess client({"create", "ready", "model", "dispose"}, kNobody);
        EXPECT_EQ(client.lines(),
                  (std::vector<std::string>{"create=1", "ready=1 flag=1", "model=1 supported=1", "dispose"}));
        EXPECT_EQ(client.wait(), 0);
        EXPECT_TRUE(daemon().running());
    }
};

// A queue of the victim's pid made beforehand by another user, open to
// everyone: a victim of another user cannot take it over and does not
// register, nothing goes through it; root removes it and works. A "/MQ_PID"
// another user made while the daemon was down is replaced at its start.
TEST_F(DaemonAttacks, SquattedQueues) {
    struct Case {
        const char* name;
        bool replyQueue;
        uid_t victim;
    };
    const Case cases[] = {
        {"reply queue, victim of another user", true, kVictim},
        {"request queue, victim of another user", false, kVictim},
        {"reply queue, root victim", true, 0},
        {"request queue, root victim", false, 0},
    };
    startDaemon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientProcess victim({"create", "ready", "model", "dispose"}, c.victim, -1, /*held=*/true);
        const pid_t pid = victim.pid();
        const std::string squatted = c.replyQueue ? replyQueueOf(pid) : requestQueueOf(pid);
        ClientProcess squatter({"squat:" + squatted}, kAttacker);
        ASSERT_EQ(squatter.line(), "squat=1");
        ASSERT_EQ(squatter.wait(), 0);
        ASSERT_EQ(queueOwner(squatted), kAttacker);
        victim.release();
        const std::vector<std::string> lines = victim.lines();
        EXPECT_EQ(victim.wait(), 0);
        if (c.victim != 0) {
            EXPECT_EQ(lines, (std::vector<std::string>{"create=1", "ready=0 flag=0", "model=1 supported=0", "dispose"}));
            // The squat is still the attacker's, and empty.
            EXPECT_EQ(queueOwner(squatted), kAttacker);
            int q = ::mq_open(squatted.c_str(), O_RDONLY | O_NONBLOCK);
            EXPECT_EQ(RawClient::waiting(q), 0);
            if (q >= 0) ::mq_close(q);
            EXPECT_EQ(requestsReadFrom(pid), 0);
        } else {
            EXPECT_EQ(lines,
                      (std::vector<std::string>{"create=1", "ready=1 flag=1", "model=1 supported=1", "dispose"}));
            EXPECT_FALSE(queueExists(squatted));  // the client's own, removed at its end
        }
        ::mq_unlink(replyQueueOf(pid).c_str());
        ::mq_unlink(requestQueueOf(pid).c_str());
    }

    EXPECT_EQ(stopDaemon(), 0);
    ClientProcess squatter({"squat:" + registrationQueue()}, kAttacker);
    ASSERT_EQ(squatter.line(), "squat=1");
    ASSERT_EQ(queueOwner(registrationQueue()), kAttacker);
    startDaemon();
    EXPECT_EQ(queueOwner(registrationQueue()), 0u);
    expectWellBehavedClientServed();
}

// An attacker posts a live client's pid over and over (as digits, with
// letters after them, with a sign) while the client calls: every call gets
// its own answer, none is lost or shifted.
TEST_F(DaemonAttacks, SpoofedRegistrations) {
    startDaemon();
    ClientProcess victim({"create", "ready", "wait", "strloop:600", "dispose"}, kVictim);
    ASSERT_EQ(victim.line(), "create=1");
    ASSERT_EQ(victim.line(), "ready=1 flag=1");
    ASSERT_EQ(victim.line(), "waiting");
    const std::string pid = std::to_string(victim.pid());
    std::vector<std::unique_ptr<ClientProcess>> attackers;
    for (const std::string& text : {pid, pid + "abc", "+" + pid})
        attackers.push_back(std::make_unique<ClientProcess>(
            std::vector<std::string>{"post:" + registrationQueue() + ":" + text + ":1500"}, kAttacker));
    victim.closeInput();
    EXPECT_EQ(victim.line(), "strloop failed=0 shifted=0");
    EXPECT_EQ(victim.line(), "dispose");
    for (auto& a : attackers) EXPECT_EQ(a->line(), "post=1500");
    EXPECT_EQ(victim.wait(), 0);
    expectWellBehavedClientServed();
}

// Thousands of registrations, of one live client's pid and of thousands of
// pids (processes without queues, gone, never there), and many clients that
// come and go: the daemon's open descriptors stay as they were.
TEST_F(DaemonAttacks, RegistrationFloodKeepsDescriptorsFlat) {
    startDaemon();
    RawClient sync;
    ASSERT_EQ(sync.registerSelf(), 1);
    const int baseline = daemon().openDescriptors();

    ClientProcess victim({"create", "ready", "wait", "model", "dispose"}, kVictim);
    ASSERT_EQ(victim.line(), "create=1");
    ASSERT_EQ(victim.line(), "ready=1 flag=1");
    ASSERT_EQ(victim.line(), "waiting");
    ClientProcess samePid({"post:" + registrationQueue() + ":" + std::to_string(victim.pid()) + ":3000"}, kAttacker);
    ClientProcess manyPids({"postrange:" + registrationQueue() + ":1:3000"}, kAttacker);
    EXPECT_EQ(samePid.line(), "post=3000");
    EXPECT_EQ(manyPids.line(), "post=3000");
    ASSERT_EQ(sync.registerSelf(), 1);  // everything before it is handled
    EXPECT_EQ(daemon().openDescriptors(), baseline + kDescriptorsPerClient);  // the victim's

    // Clients that come and go, a few at a time (root's queue quota).
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<LiveProcess>> processes;
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int k = 0; k < 4; ++k) {
            processes.push_back(std::make_unique<LiveProcess>());
            clients.push_back(std::make_unique<RawClient>(processes.back()->pid()));
            for (int again = 0; again < 3; ++again) sync.registerText(std::to_string(processes.back()->pid()));
        }
        ASSERT_EQ(sync.registerSelf(), 1);
        // One answer each: the repeats found it still waiting.
        for (auto& c : clients) ASSERT_TRUE(eventually([&] { return RawClient::waiting(c->replyFd()) == 1; }));
        ASSERT_EQ(sync.registerSelf(), 1);
        for (auto& c : clients) ASSERT_EQ(RawClient::waiting(c->replyFd()), 1);
        for (auto& p : processes) p->end();
        clients.clear();
    }
    EXPECT_TRUE(eventually([&] { return daemon().openDescriptors() == baseline + kDescriptorsPerClient; }))
        << daemon().openDescriptors() << " open, " << baseline + kDescriptorsPerClient << " before";

    victim.closeInput();
    EXPECT_EQ(victim.line(), "model=1 supported=1");
    EXPECT_EQ(victim.line(), "dispose");
    EXPECT_EQ(victim.wait(), 0);
    EXPECT_TRUE(eventually([&] { return daemon().openDescriptors() == baseline; }));
    EXPECT_EQ(sync.ask(R"({"msgtype":"request","param":{},"trans_id":5,"type":"display"})"), R"({"trans_id":5})");
}

// Clients killed while a slow call of theirs runs or waits: the others are
// served, the dead are let go at once (their waiting requests never run),
// and their user's queue quota is whole again: four new clients fit.
TEST_F(DaemonAttacks, ClientsKilledMidCall) {
    board().setVirtualSleep(false);  // the tone takes its real time
    startDaemon();
    RawClient bystander;
    ASSERT_EQ(bystander.registerSelf(), 1);
    // Room for four clients' queues, not five.
    const long limit = defaultQueueCost() * 19 / 2;
    std::vector<std::unique_ptr<ClientProcess>> doomed;
    for (int i = 0; i < 4; ++i) {
        doomed.push_back(std::make_unique<ClientProcess>(
            std::vector<std::string>{"create", "ready", "wait", "beep:440:1500", "dispose"}, kQuotaUser, limit));
        ASSERT_EQ(doomed.back()->line(), "create=1");
        ASSERT_EQ(doomed.back()->line(), "ready=1 flag=1");
        ASSERT_EQ(doomed.back()->line(), "waiting");
    }
    for (auto& d : doomed) d->closeInput();
    ASSERT_TRUE(eventually([&] { return speakerSounds() >= 1; }));  // one tone runs, the others wait
    for (auto& d : doomed) d->kill();
    for (auto& d : doomed) {
        const pid_t pid = d->pid();
        EXPECT_TRUE(eventually([&] { return !queueExists(replyQueueOf(pid)) && !queueExists(requestQueueOf(pid)); }))
            << pid;
        EXPECT_EQ(countPrefix("client process " + std::to_string(pid) + " ended"), 1);
    }
    EXPECT_EQ(bystander.ask(R"({"msgtype":"request","param":{},"trans_id":3,"type":"display"})"), R"({"trans_id":3})");
    EXPECT_EQ(speakerSounds(), 1);  // the dead clients' waiting beeps never ran

    std::vector<std::unique_ptr<ClientProcess>> fresh;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        fresh.push_back(std::make_unique<ClientProcess>(
            std::vector<std::string>{"create", "ready", "model", "wait", "dispose"}, kQuotaUser, limit));
        EXPECT_EQ(fresh.back()->line(), "create=1");
        EXPECT_EQ(fresh.back()->line(), "ready=1 flag=1");
        EXPECT_EQ(fresh.back()->line(), "model=1 supported=1");
        EXPECT_EQ(fresh.back()->line(), "waiting");
    }
    for (auto& f : fresh) {
        f->closeInput();
        EXPECT_EQ(f->line(), "dispose");
        EXPECT_EQ(f->wait(), 0);
    }
    expectWellBehavedClientServed();
}

// The daemon restarts with clients idle and one in a call: each registers
// again and is served.
TEST_F(DaemonAttacks, RestartWithClientsIdleAndMidCall) {
    board().setVirtualSleep(false);
    startDaemon();
    std::vector<std::unique_ptr<ClientProcess>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<ClientProcess>(
            std::vector<std::string>{"create", "ready", "wait", "readyretry", "model", "dispose"}, kNobody));
        ASSERT_EQ(idle.back()->line(), "create=1");
        ASSERT_EQ(idle.back()->line(), "ready=1 flag=1");
        ASSERT_EQ(idle.back()->line(), "waiting");
    }
    ClientProcess busy({"create", "ready", "beep:440:500", "readyretry", "model", "dispose"}, kNobody);
    ASSERT_EQ(busy.line(), "create=1");
    ASSERT_EQ(busy.line(), "ready=1 flag=1");
    ASSERT_TRUE(eventually([&] { return speakerSounds() == 1; }));
    EXPECT_EQ(stopDaemon(), 0);  // mid-tone: the tone is cut short, and its client told so
    EXPECT_EQ(busy.line().substr(0, 7), "beep=0 ");
    startDaemon();
    for (auto& c : idle) c->closeInput();
    for (auto* c : {idle[0].get(), idle[1].get(), idle[2].get(), &busy}) {
        EXPECT_EQ(c->line(), "ready=1 flag=1");
        EXPECT_EQ(c->line(), "model=1 supported=1");
        EXPECT_EQ(c->line(), "dispose");
        EXPECT_EQ(c->wait(), 0);
    }
    expectWellBehavedClientServed();
}

// KBE-16A: USB power switches.
class DaemonAttacksUsbBoard : public DaemonAttacks {
protected:
    int model() const override { return 16; }
};

// A request sent while the daemon was down is never carried out, also once
// the client registered with the next start: the switch it would have cut
// stays on.
TEST_F(DaemonAttacksUsbBoard, RequestSentWhileDownNeverRuns) {
    board().mkdirs("/var/log/brivanta");
    WorkInBoard work(board().root());
    startDaemon();
    TeskPipeClient client;
    bool ready = false;
    ASSERT_EQ(client.IsBridgeServiceReady(&ready), 1);
    bool on = false;
    ASSERT_EQ(client.GetUsbPowerStatusBySingle(1, &on), 1);
    ASSERT_TRUE(on);
    EXPECT_EQ(stopDaemon(), 0);
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(300));
    EXPECT_EQ(client.SetUsbPowerBySingle(1, false), 0);  // nobody answers
    startDaemon();
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(0));
    ASSERT_EQ(client.IsBridgeServiceReady(&ready), 1);
    EXPECT_EQ(client.GetUsbPowerStatusBySingle(1, &on), 1);
    EXPECT_TRUE(on);
    EXPECT_TRUE(emu::usbPowerWrites(board()).empty());
    expectWellBehavedClientServed();
}

// What waits when the daemon stops is answered, not left to wait for good:
// a registration with result 0 (the client tries again and finds the next
// start), a request with the error reply, never run.
TEST_F(DaemonAttacks, StopAnswersWhatWaits) {
    startDaemon();
    RawClient registered;
    ASSERT_EQ(registered.registerSelf(), 1);
    LiveProcess late;
    RawClient latecomer(late.pid());
    daemon().signal(SIGSTOP);
    registered.send(R"({"msgtype":"request","param":{"duration":100,"freq":2000,"func":"beep","method":"set"},"trans_id":6,"type":"beep"})");
    latecomer.registerText(std::to_string(late.pid()));
    daemon().signal(SIGTERM);
    daemon().signal(SIGCONT);
    EXPECT_EQ(daemon().wait(), 0);
    EXPECT_EQ(registered.nextReply(),
              R"({"exception":"boardlinkd is stopping","msgtype":"response","result":0,"trans_id":6})");
    EXPECT_EQ(latecomer.nextReply(), protocol::dump(protocol::registrationReply(0)));
    EXPECT_EQ(speakerSounds(), 0);
    startDaemon();
    EXPECT_EQ(latecomer.registerSelf(), 1);
    expectWellBehavedClientServed();
}

}  // namespace
