// The heartbeat datagram through the real receiver and the send loop at
// short periods, on loopback inside the test binary's own network namespace.
#include <gtest/gtest.h>

#include <QMutex>
#include <QNetworkDatagram>
#include <QStringList>
#include <QThread>
#include <QUdpSocket>
#include <atomic>

#include "heartbeat_message_receiver.h"
#include "heartbeat_message_sender.h"
#include "heartbeat_test_support.h"
#include "log_test_support.h"

using namespace heartbeat;
using namespace heartbeat::testing;
using namespace std::chrono_literals;

namespace {

constexpr quint16 kPort = 19083;

// Runs a receiver on a thread of its own and collects what it signals. The thread starts in the
// constructor, so a test has to wait for isBound() before it sends.
struct RunningReceiver {
    explicit RunningReceiver(playerfailover::InterfaceSource source)
        : receiver(new HeartBeatMessageReceiver(std::move(source), kPort)) {
        // The move comes before the start, so that createHeartBeatReceiver, called through
        // started, runs on the worker thread, where the receiver now lives.
        receiver->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, receiver, &HeartBeatMessageReceiver::createHeartBeatReceiver);
        QObject::connect(&thread, &QThread::finished, receiver, &QObject::deleteLater);
        // A direct connection runs the lambda on the thread that emits, not on the test's. That is
        // why both lists are touched under the mutex.
        QObject::connect(
            receiver, &HeartBeatMessageReceiver::notifyMessageReceived, receiver,
            [this](const QString& key, quint32 from) {
                QMutexLocker lock(&mutex);
                keys.append(key);
                senders.append(from);
            },
            Qt::DirectConnection);
        thread.start();
    }
    // Waiting for the thread keeps the mutex and the lists alive until no callback can use them
    // any more. The receiver itself goes through deleteLater when the thread finishes.
    ~RunningReceiver() {
        thread.quit();
        thread.wait();
    }
    // Hands out a copy made under the lock, so the test can compare it while the receiver goes on
    // appending.
    QStringList received() {
        QMutexLocker lock(&mutex);
        return keys;
    }

    QThread thread;
    HeartBeatMessageReceiver* receiver;
    QMutex mutex;
    QStringList keys;
    // Filled together with keys, so the same index in both lists belongs to the same datagram.
    QList<quint32> senders;
};

// The namespace check stands before each send, so nothing is written outside a private namespace.
// A failed ASSERT leaves just this helper, not the calling test.
void sendTo127(const QByteArray& datagram) {
    ASSERT_TRUE(inPrivateNetNamespace());
    QUdpSocket out;
    ASSERT_EQ(out.writeDatagram(datagram, QHostAddress::LocalHost, kPort), datagram.size());
}

}  // namespace

TEST(HeartBeatReceiver, DecodesEachDatagramToAtMostThirtyTwoBytesCutAtTheFirstZero) {
    RunningReceiver r([] { return QList<playerfailover::NetInterface>{loopbackEthernet()}; });
    // UDP does not keep datagrams for a port nobody has bound, so sending earlier could lose some
    // and the count of four would never be reached.
    ASSERT_TRUE(waitUntil([&] { return r.receiver->isBound(); }));

    const QByteArray forty = QByteArray("0123456789abcdef0123456789abcdefXXXXXXXX");
    sendTo127("abc");
    sendTo127(forty);
    // The explicit length keeps the embedded zero and the three bytes behind it in the datagram;
    // without it the array would end at "abcde".
    sendTo127(QByteArray("abcde\0fgh", 9));
    // An empty datagram is still signalled, with an empty key, and so counts as the fourth.
    sendTo127(QByteArray());
    ASSERT_TRUE(waitUntil([&] { return r.received().size() == 4; }));
    EXPECT_EQ(r.received(), (QStringList{"abc", QString::fromLatin1(forty.left(32)), "abcde", ""}));
    // Each with its source address, which decides whose heartbeat it is.
    QMutexLocker lock(&r.mutex);
    EXPECT_EQ(r.senders, (QList<quint32>{0x7F000001, 0x7F000001, 0x7F000001, 0x7F000001}));
}

// The source is consulted at least once before the address appears. The receiver is then expected
// to stay unbound rather than pick the address up later.
TEST(HeartBeatReceiver, StartedWithoutAnAddressStaysDeafAfterOneAppears) {
    std::atomic<bool> hasAddress{false};
    std::atomic<int> lookups{0};
    RunningReceiver r([&] {
        ++lookups;
        return hasAddress ? QList<playerfailover::NetInterface>{loopbackEthernet()}
                          : QList<playerfailover::NetInterface>{};
    });
    ASSERT_TRUE(waitUntil([&] { return lookups.load() > 0; }));
    hasAddress = true;
    sendTo127("abc");
    // A listener of the test's own on the same port proves the datagram went out.
    QUdpSocket probe;
    // The probe binds after "abc" went out, so it is "def" that it waits for. Once that has
    // arrived, an empty list means the receiver was not listening, not that sending failed.
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, kPort, QAbstractSocket::ReuseAddressHint));
    sendTo127("def");
    ASSERT_TRUE(probe.waitForReadyRead(2000));
    EXPECT_FALSE(r.receiver->isBound());
    EXPECT_TRUE(r.received().isEmpty());
}

namespace {

// Unlike RunningReceiver this does not start its thread: a test first sets the key, the addresses
// and the send flag, then starts it, so the first cycle already sees them.
struct RunningSender {
    // The own address on loopback unless said.
    explicit RunningSender(std::chrono::milliseconds interval, playerfailover::InterfaceSource source = [] {
        return QList<playerfailover::NetInterface>{loopbackEthernet()};
    }) : sender(new HeartBeatMessageSender(interval, kPort, std::move(source))) {
        sender->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, sender, &HeartBeatMessageSender::HeartBeatSender);
        QObject::connect(&thread, &QThread::finished, sender, &QObject::deleteLater);
    }
    ~RunningSender() {
        // A test may have ended the thread itself. The sender has then been deleted through
        // finished and must not be touched.
        if (thread.isRunning()) {
            // The live flag is cleared before quit(), since the thread's event loop gets to act on
            // quit() only after the send loop has returned. In the other order wait() could still
            // work, but without the flag it would block.
            sender->setThreadlive(false);
            thread.quit();
            thread.wait();
        }
    }
    QThread thread;
    HeartBeatMessageSender* sender;
};

// Takes what is already queued and does not wait, so callers first give late datagrams time to
// arrive.
int drain(QUdpSocket& in) {
    int n = 0;
    while (in.hasPendingDatagrams()) {
        in.receiveDatagram();
        ++n;
    }
    return n;
}

}  // namespace

TEST(HeartBeatSender, SendsOnlyWhileTheSendFlagIsSetAndKeepsCyclingWithoutPeers) {
    ASSERT_TRUE(inPrivateNetNamespace());
    QUdpSocket in;
    ASSERT_TRUE(in.bind(QHostAddress::LocalHost, kPort));
    RunningSender s(10ms);
    char key[] = "0123456789abcdef0123456789abcdef";
    s.sender->startHeartBeatMessage(key);
    s.sender->setHeartBeatSendStatus(true);
    s.thread.start();

    // No peers: nothing goes out, the cycles go on.
    ASSERT_TRUE(waitUntil([&] { return s.sender->cycles() >= 3; }));
    // Lets a datagram sent by mistake reach the socket before drain() looks.
    QThread::msleep(20);
    EXPECT_EQ(drain(in), 0);

    s.sender->setAddressList({QHostAddress(QHostAddress::LocalHost)});
    ASSERT_TRUE(in.waitForReadyRead(2000));
    const QNetworkDatagram first = in.receiveDatagram();
    EXPECT_EQ(first.data(), QByteArray(key));

    // Off: whatever was under way arrives, then nothing more.
    s.sender->setHeartBeatSendStatus(false);
    const quint64 at = s.sender->cycles();
    // The cycle under way when the flag was cleared may still send. Two more cycles put it in the
    // past, and drain() then removes what it left.
    ASSERT_TRUE(waitUntil([&] { return s.sender->cycles() >= at + 2; }));
    QThread::msleep(20);
    drain(in);
    ASSERT_TRUE(waitUntil([&] { return s.sender->cycles() >= at + 5; }));
    // False means the 50 ms passed without a datagram. The flag stops the sending, not the loop,
    // so the thread must still be running.
    EXPECT_FALSE(in.waitForReadyRead(50));
    EXPECT_TRUE(s.thread.isRunning());
}

// The own address is 127.0.0.1 (loopback's subnet): a listed address off
// it gets no heartbeat (no send is even tried: with no route it would
// fail and say so), the one on it gets each cycle's. Without an own
// address nothing goes out.
TEST(HeartBeatSender, SendsOnlyIntoThePlayersSubnet) {
    ASSERT_TRUE(inPrivateNetNamespace());
    QUdpSocket in;
    ASSERT_TRUE(in.bind(QHostAddress::LocalHost, kPort));
    LogCapture log;
    RunningSender s(10ms);
    char key[] = "0123456789abcdef0123456789abcdef";
    s.sender->startHeartBeatMessage(key);
    s.sender->setAddressList({QHostAddress(QStringLiteral("192.0.2.1")), QHostAddress(QHostAddress::LocalHost)});
    s.sender->setHeartBeatSendStatus(true);
    s.thread.start();
    ASSERT_TRUE(waitUntil([&] { return s.sender->cycles() >= 5; }));
    // Five cycles should bring about five datagrams; asking for three leaves room for some that
    // have not arrived yet.
    EXPECT_GE(drain(in), 3);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Message Not send error")).size(), 0);

    RunningSender deaf(10ms, [] { return QList<playerfailover::NetInterface>{}; });
    deaf.sender->startHeartBeatMessage(key);
    deaf.sender->setAddressList({QHostAddress(QHostAddress::LocalHost)});
    deaf.sender->setHeartBeatSendStatus(true);
    // Both senders aim at the same socket, so the first is silenced and its leftovers drained
    // before the second starts. Otherwise its datagrams would be counted against the sender
    // without an address.
    s.sender->setHeartBeatSendStatus(false);
    const quint64 at = s.sender->cycles();
    ASSERT_TRUE(waitUntil([&] { return s.sender->cycles() >= at + 2; }));
    drain(in);
    deaf.thread.start();
    ASSERT_TRUE(waitUntil([&] { return deaf.sender->cycles() >= 5; }));
    EXPECT_EQ(drain(in), 0);
}

// With ten minutes between cycles, the loop is asleep for nearly the whole test. Ending within
// five seconds shows that clearing the flag wakes it.
TEST(HeartBeatSender, ClearingLiveEndsTheLoopWithoutWaitingOutItsSleep) {
    RunningSender s(std::chrono::minutes(10));
    s.thread.start();
    ASSERT_TRUE(waitUntil([&] { return s.sender->cycles() >= 1; }));
    s.sender->setThreadlive(false);
    s.thread.quit();
    EXPECT_TRUE(s.thread.wait(QDeadlineTimer(5000)));
}
