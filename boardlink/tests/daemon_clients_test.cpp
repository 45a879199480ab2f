// Who boardlinkd registers, how many at once, and when it lets them go.
#include <fstream>

#include "daemon_support.h"

namespace {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;

constexpr uid_t kNobody = 65534;

class DaemonClients : public DaemonTest {
protected:
    // The test process registered (so later registrations of it serve as a
    // barrier: the daemon handles registrations in order) and the daemon's
    // descriptors counted with it.
    void startWithSyncClient() {
        startDaemon();
        sync_ = std::make_unique<RawClient>();
        ASSERT_EQ(sync_->registerSelf(), 1);
        baseline_ = daemon().openDescriptors();
    }
    void syncWithDaemon() { ASSERT_EQ(sync_->registerSelf(), 1); }
    void post(pid_t pid) { sync_->registerText(std::to_string(pid)); }
    // Stops the daemon while it waits for events, so everything posted
    // until it goes on comes back from one wait, in the order it was posted.
    void pauseDaemonInItsWait() {
        const std::string wchan = "/proc/" + std::to_string(daemon().pid()) + "/wchan";
        ASSERT_TRUE(eventually([&] {
            std::ifstream in(wchan);
            std::string where;
            return std::getline(in, where) && where == "do_epoll_wait";
        }));
        daemon().signal(SIGSTOP);
        const std::string stat = "/proc/" + std::to_string(daemon().pid()) + "/stat";
        ASSERT_TRUE(eventually([&] {
            std::ifstream in(stat);
            std::string text;
            std::getline(in, text);
            const size_t end = text.rfind(')');
            return end != std::string::npos && text.compare(end, 3, ") T") == 0;
        }));
    }

    std::unique_ptr<RawClient> sync_;
    int baseline_ = 0;
};

// Registration only for a process whose two queues exist, belong to its
// user and are writable by no one else. Otherwise nothing stays open, and
// the answer, 0, goes only into a reply queue that passes the same check.
TEST_F(DaemonClients, RegistrantCheck) {
    struct Case {
        const char* name;
        uid_t user;
        QueueWanted request, reply;
        std::optional<int> answer;  // nullopt: nothing in the reply queue
        bool dead = false;
    };
    const Case cases[] = {
        {"missing request queue", 0, {false}, {}, 0},
        {"request queue of another user", kNobody, {true, 0}, {true, kNobody}, 0},
        {"group-writable request queue", 0, {true, 0, 0620}, {}, 0},
        {"request queue writable by others", kNobody, {true, kNobody, 0602}, {true, kNobody}, 0},
        {"missing reply queue", 0, {}, {false}, std::nullopt},
        {"reply queue of another user", kNobody, {true, kNobody}, {true, 0}, std::nullopt},
        {"group-writable reply queue", 0, {}, {true, 0, 0660}, std::nullopt},
        {"process gone", 0, {}, {}, std::nullopt, true},
    };
    startWithSyncClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveProcess process(c.user);
        const pid_t pid = process.pid();
        int request = makeQueue(queueName(protocol::requestQueueName(pid)), c.request);
        int reply = makeQueue(queueName(protocol::replyQueueName(pid)), c.reply);
        if (c.dead) process.end();
        post(pid);
        syncWithDaemon();
        if (c.answer) {
            char text[8192];
            ssize_t n = reply >= 0 ? ::mq_receive(reply, text, sizeof text, nullptr) : -1;
            ASSERT_GT(n, 0) << "no answer";
            EXPECT_EQ(std::string(text, static_cast<size_t>(n)), protocol::dump(protocol::registrationReply(*c.answer)));
        }
        if (reply >= 0) {
            EXPECT_EQ(RawClient::waiting(reply), 0);
        }
        EXPECT_EQ(daemon().openDescriptors(), baseline_);
        if (request >= 0) ::mq_close(request);
        if (reply >= 0) ::mq_close(reply);
        ::mq_unlink(queueName(protocol::requestQueueName(pid)).c_str());
        ::mq_unlink(queueName(protocol::replyQueueName(pid)).c_str());
    }
    EXPECT_TRUE(daemon().running());
}

// A client of another user whose process ends is let go at once, and its
// queues, which count against that user's queue limit, are removed.
TEST_F(DaemonClients, EndedProcessIsLetGoWithItsQueues) {
    startWithSyncClient();
    LiveProcess process(kNobody);
    const std::string requestName = queueName(protocol::requestQueueName(process.pid()));
    const std::string replyName = queueName(protocol::replyQueueName(process.pid()));
    int request = makeQueue(requestName, {true, kNobody});
    int reply = makeQueue(replyName, {true, kNobody});
    ::mq_close(request);
    post(process.pid());
    syncWithDaemon();
    char text[8192];
    ASSERT_GT(::mq_receive(reply, text, sizeof text, nullptr), 0);
    ::mq_close(reply);
    EXPECT_EQ(daemon().openDescriptors(), baseline_ + kDescriptorsPerClient);

    process.end();
    EXPECT_TRUE(eventually([&] { return !queueExists(requestName) && !queueExists(replyName); }));
    EXPECT_EQ(daemon().openDescriptors(), baseline_);
    EXPECT_EQ(countPrefix("client process " + std::to_string(process.pid()) + " ended"), 1);
}

// Registrations that arrive together are all answered (the queue is read
// until empty), and each client's dispose lets only that client go.
TEST_F(DaemonClients, TwoClientsAtOnce) {
    startWithSyncClient();
    LiveProcess first, second;
    RawClient a(first.pid()), b(second.pid());
    daemon().signal(SIGSTOP);
    a.registerText(std::to_string(a.pid()));
    b.registerText(std::to_string(b.pid()));
    daemon().signal(SIGCONT);
    const std::string registered = protocol::dump(protocol::registrationReply(1));
    EXPECT_EQ(a.nextReply(), registered);
    EXPECT_EQ(b.nextReply(), registered);

    // Both at once again, one request each.
    daemon().signal(SIGSTOP);
    a.send(R"({"msgtype":"request","param":{},"trans_id":1,"type":"display"})");
    b.send(R"({"msgtype":"request","param":{},"trans_id":2,"type":"display"})");
    daemon().signal(SIGCONT);
    EXPECT_EQ(a.nextReply(), R"({"trans_id":1})");
    EXPECT_EQ(b.nextReply(), R"({"trans_id":2})");

    a.send(R"({"dispose":"","trans_id":3})");
    a.send(R"({"msgtype":"request","param":{},"trans_id":4,"type":"display"})");
    EXPECT_EQ(b.ask(R"({"msgtype":"request","param":{},"trans_id":5,"type":"display"})"), R"({"trans_id":5})");
    syncWithDaemon();
    EXPECT_EQ(RawClient::waiting(a.replyFd()), 0);
    EXPECT_EQ(RawClient::waiting(a.requestFd()), 1);  // not read: a is let go
    EXPECT_EQ(daemon().openDescriptors(), baseline_ + kDescriptorsPerClient);
}

// A client let go early in a batch of events (it ended with its dispose
// message waiting) frees its descriptor numbers; a registration in the same
// batch takes them. The ended process's own event, later in that batch,
// must not let go of the newcomer that now holds those numbers.
TEST_F(DaemonClients, LateEventOfALeftClientSparesTheNewcomer) {
    startWithSyncClient();
    LiveProcess leaving, coming;
    RawClient x(leaving.pid()), y(coming.pid());
    const std::string registered = protocol::dump(protocol::registrationReply(1));
    ASSERT_EQ(x.registerSelf(), 1);

    pauseDaemonInItsWait();
    x.send(R"({"dispose":"","trans_id":1})");
    y.registerText(std::to_string(y.pid()));
    leaving.end();
    daemon().signal(SIGCONT);
    EXPECT_EQ(y.nextReply(), registered);
    syncWithDaemon();

    EXPECT_EQ(countPrefix("client process " + std::to_string(coming.pid()) + " ended"), 0);
    ASSERT_TRUE(queueExists(y.requestName()));
    ASSERT_TRUE(queueExists(y.replyName()));
    EXPECT_EQ(y.ask(R"({"msgtype":"request","param":{},"trans_id":2,"type":"display"})"), R"({"trans_id":2})");
    EXPECT_EQ(daemon().openDescriptors(), baseline_ + kDescriptorsPerClient);
}

// A process that registers again keeps one descriptor, and each request is
// answered once.
TEST_F(DaemonClients, RegisteringAgainKeepsOneEntry) {
    startWithSyncClient();
    for (int i = 0; i < 3; ++i) syncWithDaemon();
    EXPECT_EQ(daemon().openDescriptors(), baseline_);
    EXPECT_EQ(sync_->ask(R"({"msgtype":"request","param":{},"trans_id":8,"type":"display"})"), R"({"trans_id":8})");
    syncWithDaemon();
    EXPECT_EQ(RawClient::waiting(sync_->replyFd()), 0);
}

}  // namespace
