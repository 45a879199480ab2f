// Servers that never finish an answer: a check ends by its deadline or when
// the worker is ended, reads no more of a body than it needs, and holds up
// neither the other servers' checks nor the tick's LED status.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "bounded_resolve.h"
#include "common/kyb_ip_address.h"
#include "emu/isolate.h"
#include "net_fixture.h"

namespace {

using namespace srvtest;
using namespace std::chrono_literals;

// Far more than any bound below: a check or an ending that takes this long
// was not cut off.
constexpr auto kStuck = 30s;

struct Answer {
    const char* url;
    SERVER_STATE state;
};

TEST_F(NetTest, AnAnswerWithoutEndIsCutOffAndNotKept) {
    rebuildWorker(3000, 60000);
    // A byte every 500 ms keeps the transfer time-out from firing: only the
    // check's deadline ends it. A body of 100 GB: its 200 counts, and the
    // check stops reading long before the end.
    for (const Answer& a : {Answer{"http://10.200.0.2:8080/trickle", NOT_CONFIRMED},
                            Answer{"http://10.200.0.2:8080/huge", CONFIRMED}}) {
        SCOPED_TRACE(a.url);
        auto running = std::async(std::launch::async, [&] { return check(QString::fromLatin1(a.url)); });
        const bool ended = running.wait_for(kStuck) == std::future_status::ready;
        if (!ended) peerA.reset();  // the server goes, and the check with it
        ASSERT_TRUE(ended);
        EXPECT_EQ(running.get(), CheckResult(LANPORT_1, a.state, 77));
    }
    const QString sent = peerA->waitForPrefix("sent ");
    ASSERT_FALSE(sent.isEmpty());
    // What the check took in; the kernel's socket buffers hold a few MB more.
    EXPECT_LT(sent.mid(5).toLongLong(), 16LL << 20) << sent.toStdString();
}

TEST_F(NetTest, ATricklingServerHoldsUpNeitherTheOthersNorTheTickNorTheEnd) {
    rebuildWorker(60000, ServerMonitorDeps{}.tickCheckWaitMs);
    manager->updateServerData(server("http://10.200.0.2:8080/trickle", 0, 30));
    manager->updateServerData(server("http://10.200.0.2:8080/ok", 0, 30));
    SignalLog log(*manager);
    ticks->release(3);
    const bool ticked = ticks->waitDone(kStuck);
    if (!ticked) peerA.reset();
    ASSERT_TRUE(ticked);
    EXPECT_EQ(log.tickEnds(), 3);
    ASSERT_TRUE(peerA->waitFor("request /trickle"));
    const auto list = worker->getAddedServerList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].state, NOT_CONFIRMED);  // still being answered
    EXPECT_EQ(list[1].state, CONFIRMED);
    EXPECT_EQ(list[1].correspondingLed, LANPORT_1);

    // Ending the worker (as the table model does at exit) cuts the running
    // check; its 60 s deadline is far off.
    manager->setServerMonitor(nullptr);
    auto ending = std::async(std::launch::async, [this] { worker.reset(); });
    const bool ended = ending.wait_for(kStuck) == std::future_status::ready;
    if (!ended) peerA.reset();
    EXPECT_TRUE(ended);
}

}  // namespace

// A name server that never answers holds getaddrinfo() for its whole
// time-out (15 s here): the check of a web page by name still ends by its
// own deadline (2 s), the route lookup included. The name server is a
// silent socket on this namespace's loopback, put in this mount
// namespace's resolver configuration.
TEST_F(NetTest, ASilentNameServerHoldsTheCheckNoLongerThanItsDeadline) {
    // boardemu-nsrun's namespaces: the mount below stays in this one.
    ASSERT_TRUE(std::getenv(emu::kPrivateNetNamespaceEnv)) << "not inside boardemu-nsrun";
    if (!std::filesystem::exists("/etc/resolv.conf")) GTEST_SKIP() << "no /etc/resolv.conf to stand in for";
    QTemporaryDir dir;
    const QString conf = dir.filePath("resolv.conf");
    {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nameserver 127.0.0.1\noptions timeout:15 attempts:1\n");
    }
    ASSERT_EQ(::mount(conf.toLocal8Bit().constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    const int silent = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0) << std::strerror(errno);

    rebuildWorker(2000, 60000);
    const auto begin = std::chrono::steady_clock::now();
    auto running = std::async(std::launch::async, [&] { return check("http://silent-name.test/"); });
    const bool ended = running.wait_for(kStuck) == std::future_status::ready;
    const auto took = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(ended);
    EXPECT_EQ(running.get(), CheckResult(QString(), NOT_CONFIRMED, 77));
    // Far below the name server's 15 s: the deadline ended the wait.
    EXPECT_LT(took, 12s);
    // The name server was asked (and never answered).
    char query[512];
    int queries = 0;
    while (::recv(silent, query, sizeof query, 0) > 0) ++queries;
    EXPECT_GT(queries, 0);
    ::close(silent);
    ::umount2("/etc/resolv.conf", MNT_DETACH);
}

namespace {

// A name server on this namespace's loopback, put in this mount namespace's
// resolver configuration: it answers every A query with peer A's address
// (other queries with no record) while `answering`, or with "no such name"
// when `nxdomain`; otherwise it stays silent and counts what it was asked.
class NameServer {
public:
    std::atomic<bool> answering{true};
    std::atomic<bool> nxdomain{false};
    std::atomic<int> unanswered{0};
    std::atomic<int> asked{0};

    bool start(QTemporaryDir& dir) {
        const QString conf = dir.filePath("resolv.conf");
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write("nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
        f.close();
        if (::mount(conf.toLocal8Bit().constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) return false;
        mounted_ = true;
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(53);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) return false;
        thread_ = std::thread([this] { serve(); });
        return true;
    }
    ~NameServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (socket_ >= 0) ::close(socket_);
        if (mounted_) ::umount2("/etc/resolv.conf", MNT_DETACH);
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{socket_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            unsigned char query[512];
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = ::recvfrom(socket_, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 17) continue;
            ++asked;
            if (!answering && !nxdomain) {
                ++unanswered;
                continue;
            }
            // The question ends after its name (labels up to a zero) and
            // its type and class.
            size_t end = 12;
            while (end < size_t(n) && query[end] != 0) end += query[end] + 1;
            end += 5;
            if (end > size_t(n)) continue;
            const int type = (query[end - 4] << 8) | query[end - 3];
            std::vector<unsigned char> reply(query, query + end);
            reply[2] = 0x81;                      // an answer, recursion asked
            reply[3] = nxdomain ? 0x83 : 0x80;    // recursion available; no such name
            reply[6] = 0;
            reply[7] = (!nxdomain && type == 1) ? 1 : 0;
            reply[8] = reply[9] = reply[10] = reply[11] = 0;
            if (!nxdomain && type == 1)
                reply.insert(reply.end(), {0xc0, 0x0c, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 10, 200, 0, 2});
            ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLen);
        }
    }

    int socket_ = -1;
    bool mounted_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Ending the worker (tray Exit) while the route step waits for a name
// server that answered the GET and then fell silent: the check, and so the
// worker's end, no longer waits for the resolver's 30 s.
TEST_F(NetTest, EndingTheWorkerCutsARouteLookupShort) {
    ASSERT_TRUE(std::getenv(emu::kPrivateNetNamespaceEnv)) << "not inside boardemu-nsrun";
    if (!std::filesystem::exists("/etc/resolv.conf")) GTEST_SKIP() << "no /etc/resolv.conf to stand in for";
    QTemporaryDir dir;
    NameServer names;
    ASSERT_TRUE(names.start(dir)) << std::strerror(errno);
    rebuildWorker(60000, 60000);
    manager->updateServerData(server("http://answered-then-silent.test:8080/slow", 0, 30));
    ticks->release(1);
    // The server answers 1.5 s after the request: the name server falls
    // silent before the route step asks it.
    ASSERT_TRUE(peerA->waitFor("request /slow"));
    names.answering = false;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (names.unanswered == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_GT(names.unanswered, 0) << "the route step did not ask the name server";
    manager->setServerMonitor(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    auto ending = std::async(std::launch::async, [this] { worker.reset(); });
    const bool ended = ending.wait_for(kStuck) == std::future_status::ready;
    const auto took = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(ended);
    // The lookup's wait looks at the worker's end every 20 ms; the bound
    // leaves room for a busy machine and is far below the resolver's 30 s.
    EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// A name the GET could not resolve is not looked up again in that check:
// not by the route step, nor by the GET of its other address.
TEST_F(NetTest, ANameThatDidNotResolveIsNotLookedUpAgainInTheCheck) {
    ASSERT_TRUE(std::getenv(emu::kPrivateNetNamespaceEnv)) << "not inside boardemu-nsrun";
    if (!std::filesystem::exists("/etc/resolv.conf")) GTEST_SKIP() << "no /etc/resolv.conf to stand in for";
    QTemporaryDir dir;
    NameServer names;
    names.nxdomain = true;
    ASSERT_TRUE(names.start(dir)) << std::strerror(errno);
    // A lookup of the name alone, as the GET makes it: what one costs.
    rebuildWorker(60000, 60000);
    EXPECT_EQ(serverMonitor::firstIpv4Within("no-such-name.test", 20s), QString());
    const int oneLookup = names.asked.exchange(0);
    ASSERT_GT(oneLookup, 0);
    EXPECT_EQ(check("no-such-name-either.test"), CheckResult(QString(), NOT_CONFIRMED, 77));
    // The GET's own lookup (https first); the route step and the http GET
    // would each have asked as many again.
    EXPECT_LE(names.asked.load(), oneLookup);
    EXPECT_GT(names.asked.load(), 0);
}

}  // namespace
