// The command queue: who may own it, how it is made, and how messages of any
// size come off it.
#include "command_queue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "board_fixture.h"
#include "emu/isolate.h"
#include "platform/host.h"

namespace boardctl {
namespace {

// One owner and mode pair; trusted means queueTrustProblem() returns an empty text for it.
struct TrustCase {
    uid_t owner;
    mode_t mode;
    bool trusted;
};

class QueueTrust : public ::testing::TestWithParam<TrustCase> {};

// Works on a filled-in stat, so no queue has to exist and uid 4242 can play the daemon's own user.
TEST_P(QueueTrust, OwnerAndWriteAccess) {
    const uid_t self = 4242;
    struct stat st {};
    st.st_uid = GetParam().owner;
    st.st_mode = S_IFREG | GetParam().mode;
    EXPECT_EQ(queueTrustProblem(st, self).empty(), GetParam().trusted)
        << "owner " << GetParam().owner << " mode " << std::oct << GetParam().mode;
}

// Owner 0 or the daemon's own uid passes, as long as neither group (020) nor others (002) may
// write. 0640 passes because the group only reads; uid 1000 with 0400 fails on its owner alone,
// though no write bit is set.
INSTANTIATE_TEST_SUITE_P(Cases, QueueTrust,
                         ::testing::Values(TrustCase{0, 0600, true}, TrustCase{4242, 0600, true},
                                           TrustCase{0, 0640, true}, TrustCase{1000, 0600, false},
                                           TrustCase{1000, 0400, false}, TrustCase{0, 0666, false},
                                           TrustCase{0, 0602, false}, TrustCase{4242, 0622, false},
                                           TrustCase{0, 0620, false}, TrustCase{4242, 0660, false}),
                         [](const ::testing::TestParamInfo<TrustCase>& info) {
                             char name[48];
                             // gtest takes only letters, digits and underscores in these names,
                             // and each must be unique: owner 0 with mode 0602 becomes
                             // uid0_mode602.
                             std::snprintf(name, sizeof name, "uid%u_mode%03o", static_cast<unsigned>(info.param.owner),
                                           static_cast<unsigned>(info.param.mode));
                             return std::string(name);
                         });

// Every test has a board of its own, so the queue name (through
// platform::ipcName) is its own too.
class Queue : public emu::testing::BoardTest {
protected:
    // Closing leaves a POSIX queue in place under its name, so it is unlinked as well.
    void TearDown() override {
        queue.close();
        ::mq_unlink(ipc().c_str());
        BoardTest::TearDown();
    }
    static std::string ipc() { return platform::ipcName(kQueueName); }
    // A queue made the way someone else would make it before the daemon.
    mqd_t precreate(mode_t mode, long msgsize = 8192) {
        mq_attr attr{};
        attr.mq_maxmsg = 10;
        attr.mq_msgsize = msgsize;
        // mq_open applies the umask to the mode. Under a umask of 022, 0666 would become 0644 and
        // lose the very write bits the tests need.
        mode_t old = ::umask(0);
        // O_EXCL makes a leftover queue a failure instead of quietly reusing it with another mode
        // or size.
        mqd_t q = ::mq_open(ipc().c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, mode, &attr);
        ::umask(old);
        return q;
    }
    void post(mqd_t q, const std::string& bytes) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(::mq_send(q, bytes.data(), bytes.size(), 0), 0) << std::strerror(errno);
    }
    CommandQueue queue;
};

TEST_F(Queue, CreatedPrivateUnderTheBoardsNameAndKeptAfterClose) {
    ASSERT_EQ(queue.open(kQueueName), 0);
    struct stat st {};
    ASSERT_EQ(::fstat(queue.fd(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    queue.close();
    // Without O_CREAT this succeeds only if the name still exists.
    mqd_t again = ::mq_open(ipc().c_str(), O_RDWR);
    EXPECT_NE(again, static_cast<mqd_t>(-1)) << "the queue must outlive the daemon";
    ::mq_close(again);
}

// The inode the queue's name leads to now.
ino_t inodeOf(const std::string& ipc) {
    mqd_t q = ::mq_open(ipc.c_str(), O_RDONLY);
    // 0 stands for a name that cannot be opened.
    if (q == static_cast<mqd_t>(-1)) return 0;
    struct stat st {};
    ::fstat(q, &st);
    ::mq_close(q);
    return st.st_ino;
}

TEST_F(Queue, ADaemonNotRunningAsRootRefusesAnUntrustedQueueAndLeavesIt) {
    // openAs() takes the uid to judge by, so a process running as root can exercise the path of a
    // daemon that is not.
    const uid_t self = 4242;
    mqd_t q = precreate(0666);
    ASSERT_NE(q, static_cast<mqd_t>(-1));
    struct stat made {};
    ASSERT_EQ(::fstat(q, &made), 0);
    std::string problem;
    EXPECT_EQ(queue.openAs(kQueueName, self, &problem), EPERM);
    EXPECT_FALSE(queue.isOpen());
    EXPECT_NE(problem.find("writable"), std::string::npos) << problem;

    // The mode and owner change on the same queue through q, so one inode serves all three
    // refusals and the last check can compare against it.
    ASSERT_EQ(::fchmod(q, 0620), 0);  // the group may write
    problem.clear();
    EXPECT_EQ(queue.openAs(kQueueName, self, &problem), EPERM);
    EXPECT_NE(problem.find("writable by the group"), std::string::npos) << problem;

    ASSERT_EQ(::fchmod(q, 0600), 0);
    ASSERT_EQ(::fchown(q, 65534, 65534), 0);
    problem.clear();
    EXPECT_EQ(queue.openAs(kQueueName, self, &problem), EPERM);
    EXPECT_NE(problem.find("owned by uid 65534"), std::string::npos) << problem;
    EXPECT_EQ(inodeOf(ipc()), made.st_ino) << "the queue is left where it was";
    ::mq_close(q);
}

// What someone else posted on their queue never reaches the daemon: root
// puts a private queue of its own in its place.
TEST_F(Queue, ADaemonRunningAsRootReplacesAnUntrustedQueue) {
    ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
    for (mode_t mode : {0666, 0620, 0600}) {
        SCOPED_TRACE(mode);
        mqd_t q = precreate(mode);
        ASSERT_NE(q, static_cast<mqd_t>(-1));
        // Mode 0600 alone would be trusted; here the foreign owner has to be the reason for the
        // replacement.
        if (mode == 0600) {
            ASSERT_EQ(::fchown(q, 65534, 65534), 0);
        }
        post(q, "WDT_STOP");
        struct stat foreign {};
        ASSERT_EQ(::fstat(q, &foreign), 0);

        std::string problem;
        ASSERT_EQ(queue.open(kQueueName, &problem), 0);
        EXPECT_FALSE(problem.empty());
        struct stat st {};
        ASSERT_EQ(::fstat(queue.fd(), &st), 0);
        // q is still open, so the old inode stays allocated and its number cannot pass to the new
        // queue.
        EXPECT_NE(st.st_ino, foreign.st_ino);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(inodeOf(ipc()), st.st_ino);
        EXPECT_EQ(queue.receive(), std::nullopt) << "the word posted on the foreign queue came through";
        queue.close();
        ::mq_close(q);
        ::mq_unlink(ipc().c_str());
    }
}

TEST_F(Queue, WordEndsAtTheFirstZeroByteOrTheMessageEnd) {
    ASSERT_EQ(queue.open(kQueueName), 0);
    // The length is explicit because a plain C string would end at the zero: 9 letters, the zero
    // and 4 more make 14 bytes.
    post(queue.fd(), std::string("WDT_START\0junk", 14));
    post(queue.fd(), "WDT_STOP");
    post(queue.fd(), "WDT_START\n");
    // No zero byte anywhere: the word has to end with the message.
    post(queue.fd(), std::string(8192, 'A'));
    EXPECT_EQ(queue.receive(), "WDT_START");
    EXPECT_EQ(queue.receive(), "WDT_STOP");
    EXPECT_EQ(queue.receive(), "WDT_START\n");
    EXPECT_EQ(queue.receive(), std::string(8192, 'A'));
    EXPECT_EQ(queue.receive(), std::nullopt);
}

// A system whose message size was raised: every message still fits and is
// taken off. The limit is raised in an IPC namespace of the test's own.
void takeOffALargeMessage() {
    // Each step exits with its own code, so a failed run tells which one broke.
    if (emu::isolateProcess() != 0) std::_Exit(2);
    if (!(std::ofstream("/proc/sys/fs/mqueue/msgsize_max") << "16384\n")) std::_Exit(3);
    mq_attr attr{};
    attr.mq_maxmsg = 10;
    attr.mq_msgsize = 16384;
    std::string ipc = platform::ipcName(kQueueName);
    mqd_t q = ::mq_open(ipc.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, 0600, &attr);
    if (q == static_cast<mqd_t>(-1)) std::_Exit(4);
    // 10000 bytes exceed the 8192 used elsewhere but fit the 16384 of this queue.
    std::string big(10000, 'B');
    // Equal priorities keep the sending order, so reading RESUME second shows that the large
    // message really left the queue.
    if (::mq_send(q, big.data(), big.size(), 0) != 0 || ::mq_send(q, "RESUME", 6, 0) != 0) std::_Exit(5);
    CommandQueue queue;
    if (queue.open(kQueueName) != 0) std::_Exit(6);
    if (queue.receive() != big) std::_Exit(7);
    if (queue.receive() != "RESUME") std::_Exit(8);
    std::_Exit(0);
}

TEST_F(Queue, MessagesLargerThanTheDefaultSizeAreTakenOff) {
    // The isolation changes the whole process, so it runs in the child that EXPECT_EXIT starts and
    // the other tests keep their namespace.
    EXPECT_EXIT(takeOffALargeMessage(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Queue, EmptyMessageGivesNothing) {
    ASSERT_EQ(queue.open(kQueueName), 0);
    post(queue.fd(), "");
    EXPECT_EQ(queue.receive(), std::nullopt);
    // receive() gives nullopt both for an empty queue and for an empty message; only the queue's
    // own count shows that the message was removed. Left there, it would keep the descriptor
    // readable.
    mq_attr attr{};
    ::mq_getattr(queue.fd(), &attr);
    EXPECT_EQ(attr.mq_curmsgs, 0) << "the empty message must still be taken off";
}

}  // namespace
}  // namespace boardctl
